# One library per source folder, and each sees only the headers it may use.
#
# Every header is included by its path below src/ ("host/color.h"), so putting src/ on the
# include path would let any folder reach any other. Instead each library gets an include
# folder of its own in the build tree (views/<target>/), holding links to the headers of its
# own source folders and of the folders of the libraries it depends on, directly or not. An
# include of a folder it has not declared then fails to compile ("No such file").
#
#   veltra_layer(<target> FOLDERS <folder>... [DEPENDS <target>...])
#     FOLDERS: the target's own folders below src/ ("rain", "host/xcb"); their headers are
#              also what its dependents see.
#     DEPENDS: layered libraries it uses; they are linked PUBLIC.
#   veltra_make_views(): builds the include folders of every target declared so far; call it
#     once all the targets it may depend on exist.
#
# A new folder is one more library: add_library(veltra_<folder> ...) with its sources, then
# veltra_layer(veltra_<folder> FOLDERS <folder> DEPENDS ...), and list it under DEPENDS of
# the libraries that may use it.

set(VELTRA_VIEWS_DIR ${CMAKE_BINARY_DIR}/views)
cmake_path(SET VELTRA_SRC_DIR NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../src)

function(veltra_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;DEPENDS")
  set_property(TARGET ${target} PROPERTY VELTRA_FOLDERS ${arg_FOLDERS})
  set_property(TARGET ${target} PROPERTY VELTRA_DEPENDS ${arg_DEPENDS})
  get_target_property(type ${target} TYPE)
  if(arg_DEPENDS)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "MODULE_LIBRARY")
      target_link_libraries(${target} PRIVATE ${arg_DEPENDS})
    else()
      target_link_libraries(${target} PUBLIC ${arg_DEPENDS})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY VELTRA_LAYERED_TARGETS ${target})
endfunction()

# The folders `target` sees: its own and, transitively, its dependencies' (a dependency
# cycle is walked once).
function(_veltra_visible_folders target out)
  set(pending ${target})
  set(seen)
  set(folders)
  while(pending)
    list(POP_FRONT pending t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(own ${t} VELTRA_FOLDERS)
    get_target_property(deps ${t} VELTRA_DEPENDS)
    if(own)
      list(APPEND folders ${own})
    endif()
    if(deps)
      list(APPEND pending ${deps})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Fails the configure when a target builds a source file from a folder below src/ that is
# not one of its own: a file in host/win32 built into the settings library would be an arrow
# running back up out of host/, unseen by the include folders.
function(_veltra_check_source_folders target)
  get_target_property(own ${target} VELTRA_FOLDERS)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX VELTRA_SRC_DIR ${path} under_src)
    if(NOT under_src)
      continue()
    endif()
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${VELTRA_SRC_DIR})
    cmake_path(GET path PARENT_PATH folder)
    if(NOT folder IN_LIST own)
      message(FATAL_ERROR "${target} builds src/${path}, but src/${folder} is not one of its folders (${own})")
    endif()
  endforeach()
endfunction()

function(veltra_make_views)
  get_property(targets GLOBAL PROPERTY VELTRA_LAYERED_TARGETS)
  foreach(target ${targets})
    _veltra_check_source_folders(${target})
    _veltra_visible_folders(${target} folders)
    set(view ${VELTRA_VIEWS_DIR}/${target})
    # Made afresh on every configure: a header moved or removed leaves no stale link behind.
    file(REMOVE_RECURSE ${view})
    foreach(folder ${folders})
      # Links to the headers one by one, not to the folder: a folder's subfolders are
      # libraries of their own (host/xcb is not part of host).
      file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
      file(MAKE_DIRECTORY ${view}/${folder})
      foreach(header ${headers})
        get_filename_component(name ${header} NAME)
        file(CREATE_LINK ${header} ${view}/${folder}/${name} SYMBOLIC)
      endforeach()
    endforeach()
    target_include_directories(${target} PRIVATE ${view})
  endforeach()
  set_property(GLOBAL PROPERTY VELTRA_LAYERED_TARGETS)
endfunction()

# Tests that a folder's headers are out of reach of a library that does not depend on it:
# each case compiles a one-line file with only that library's include folder.
#   veltra_layer_check(<target> <header> ALLOWED|FORBIDDEN)
function(veltra_layer_check target header expect)
  string(MAKE_C_IDENTIFIER "${target}_${header}" name)
  set(source ${CMAKE_BINARY_DIR}/layer-checks/${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  add_test(NAME layer_${name}
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${VELTRA_VIEWS_DIR}/${target} ${source})
  if(expect STREQUAL "FORBIDDEN")
    # Failing is not enough: it must fail for the header's absence, not for anything else.
    string(REPLACE "." "\\." pattern ${header})
    set_tests_properties(layer_${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${pattern}'?: No such file|'${pattern}' file not found")
  endif()
endfunction()

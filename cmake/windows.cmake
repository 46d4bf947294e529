# The Windows build: VeltraTarnith.scr, one self-contained program (no DLLs beside it), and
# the portable tests cross-compiled to run under wine.
enable_language(RC)
add_link_options(-static)
# Windows headers: no min/max macros, the Unicode-neutral A functions stay the default.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)

include(cmake/layers.cmake)

# The portable core, one library per folder as on Linux, less what is POSIX or
# FreeType/libjpeg/libpng-only; each library's win32 subfolder holds its Windows
# counterparts: the GDI glyphs and the window in host/win32, the WIC pictures in
# slideshow/win32, the settings store in settings/win32. settings_file.cpp leaves its POSIX
# part out by itself.
set(WIN_EXCLUDE "/(font|descriptors|jpeg_loader|png_reader|instance_lock)\\.cpp$")
function(veltra_win_sources out)
  file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
  list(FILTER sources EXCLUDE REGEX "${WIN_EXCLUDE}")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

veltra_win_sources(HOST_SOURCES src/host/*.cpp src/host/win32/*.cpp)
add_library(veltra_host STATIC ${HOST_SOURCES})
target_link_libraries(veltra_host PUBLIC user32 gdi32 winmm ole32 oleaut32 uuid windowscodecs)
veltra_layer(veltra_host FOLDERS host host/win32)

veltra_win_sources(SETTINGS_SOURCES src/settings/*.cpp src/settings/win32/*.cpp)
add_library(veltra_settings STATIC ${SETTINGS_SOURCES})
veltra_layer(veltra_settings FOLDERS settings settings/win32 DEPENDS veltra_host)

veltra_win_sources(EFFECT_SOURCES src/effect/*.cpp)
add_library(veltra_effect STATIC ${EFFECT_SOURCES})
veltra_layer(veltra_effect FOLDERS effect DEPENDS veltra_host veltra_settings)

veltra_win_sources(RAIN_SOURCES src/rain/*.cpp)
add_library(veltra_rain STATIC ${RAIN_SOURCES})
veltra_layer(veltra_rain FOLDERS rain DEPENDS veltra_host veltra_settings veltra_effect)

veltra_win_sources(SLIDESHOW_SOURCES src/slideshow/*.cpp src/slideshow/win32/*.cpp)
add_library(veltra_slideshow STATIC ${SLIDESHOW_SOURCES})
veltra_layer(veltra_slideshow FOLDERS slideshow slideshow/win32 DEPENDS veltra_host veltra_settings veltra_rain)

veltra_win_sources(SESSION_SOURCES src/session/*.cpp)
add_library(veltra_session STATIC ${SESSION_SOURCES})
veltra_layer(veltra_session FOLDERS session DEPENDS veltra_host veltra_settings veltra_rain veltra_slideshow)

veltra_win_sources(DIALOG_SOURCES src/dialog/*.cpp)
add_library(veltra_dialog STATIC ${DIALOG_SOURCES})
veltra_layer(veltra_dialog FOLDERS dialog DEPENDS veltra_host veltra_settings veltra_rain)

veltra_win_sources(APP_SOURCES src/app/*.cpp)
add_library(veltra_app STATIC ${APP_SOURCES})
veltra_layer(veltra_app FOLDERS app
  DEPENDS veltra_host veltra_settings veltra_rain veltra_slideshow veltra_session veltra_dialog)

# Everything with all of src/ on the include path, for the tests.
add_library(veltra_core INTERFACE)
target_include_directories(veltra_core INTERFACE src)
target_link_libraries(veltra_core INTERFACE
  veltra_host veltra_settings veltra_effect veltra_rain veltra_slideshow veltra_session veltra_dialog veltra_app)

# The program: the saver's window, the dialog, the music through MCI.
file(GLOB WIN_APP_SOURCES CONFIGURE_DEPENDS src/app/win32/*.cpp src/dialog/win32/*.cpp)
if(WIN_APP_SOURCES)
  add_executable(VeltraTarnith WIN32 ${WIN_APP_SOURCES} data/windows/veltra-tarnith.rc)
  set_source_files_properties(data/windows/veltra-tarnith.rc PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/data/windows/veltra-tarnith.manifest;${CMAKE_SOURCE_DIR}/data/windows/veltra-tarnith.ico")
  veltra_layer(VeltraTarnith FOLDERS app/win32 dialog/win32 DEPENDS veltra_app)
  target_link_libraries(VeltraTarnith PRIVATE user32 gdi32 winmm comctl32 comdlg32 ole32 uuid)
  set_target_properties(VeltraTarnith PROPERTIES SUFFIX ".scr" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # Stripped: the symbols would triple its size.
  target_link_options(VeltraTarnith PRIVATE -s)
endif()
veltra_make_views()

# The portable tests, built with GoogleTest from Debian's source package, run under wine
# (scripts/test-windows.sh).
option(VELTRA_WINDOWS_TESTS "Cross-build the portable tests" ON)
if(VELTRA_WINDOWS_TESTS)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Files left out of the Windows run, and why:
  #  instance_lock, platform_choice, saver_host: the Linux hosts' lock file and host choice;
  #  jpeg_loader, png_reader, end_message: fixtures written with libjpeg/libpng, which are
  #    not built for this target (WIC decodes there);
  #  picture_search, settings_file, form_settings: symbolic links, FIFOs, mounts and file
  #    modes of POSIX;
  #  glyph_set, glyph_fonts: compared with faces found through fontconfig and drawn by FreeType.
  set(WIN_TEST_EXCLUDE
    "/(instance_lock|platform_choice|saver_host|jpeg_loader|png_reader|end_message|picture_search|settings_file|form_settings|glyph_set|glyph_fonts)_test\\.cpp$")
  foreach(area app host rain session settings slideshow windows)
    file(GLOB area_sources CONFIGURE_DEPENDS tests/${area}/*.cpp)
    list(FILTER area_sources EXCLUDE REGEX "${WIN_TEST_EXCLUDE}")
    if(NOT area_sources)
      continue()
    endif()
    add_executable(test_${area} ${area_sources} tests/support/test_support.cpp)
    target_include_directories(test_${area} PRIVATE tests/support)
    target_compile_definitions(test_${area} PRIVATE VELTRA_FONTS_CONF="")
    target_link_libraries(test_${area} PRIVATE veltra_core gtest_main gmock)
    set_target_properties(test_${area} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endforeach()
  # The dialog's window and modal dialogs are tested on their own, without the program around them.
  target_sources(test_windows PRIVATE src/dialog/win32/win32_dialog_services.cpp src/dialog/win32/win32_dialog.cpp)
  target_link_libraries(test_windows PRIVATE comdlg32 comctl32)
  # The session's tests start their runs with the rain's fixture.
  target_sources(test_session PRIVATE tests/rain/rain_fixture.cpp)
  target_include_directories(test_session PRIVATE tests/rain)
endif()

# The /p test's stand-in for Windows' screen-saver settings.
if(VELTRA_WINDOWS_TESTS)
  add_executable(preview_host tests/e2e/windows/preview_host.c)
  set_target_properties(preview_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()

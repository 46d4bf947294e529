#!/usr/bin/env bash
# Writes the seed pictures of the BMP, JPEG and PNG fuzz targets (bmp_corpus/, jpeg_corpus/,
# png_corpus/): one small file of every variant the readers take, made with ImageMagick. Run it again only
# to change the seeds; the files it wrote are kept in the repository, beside the inputs the
# fuzzers found faults with (found-*), kept as regressions.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p bmp_corpus jpeg_corpus png_corpus
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# 13 x 7: odd, so every row is padded; a few colours, so palettes fit.
convert -size 13x7 gradient:red-blue -colors 12 "$tmp/few.png"
convert -seed 7 -size 13x7 plasma:fractal "$tmp/many.png"
# Leave out dates and other varying chunks, so the same seeds come out every time.
strip=(-strip -define bmp:exclude-chunk=date)
convert "$tmp/many.png" -colors 40 "$tmp/forty.png"
convert "$tmp/forty.png" "${strip[@]}" -type palette BMP3:bmp_corpus/rle8.bmp
convert "$tmp/forty.png" "${strip[@]}" -type palette -compress none BMP3:bmp_corpus/palette8.bmp
convert "$tmp/few.png" "${strip[@]}" -type palette -compress none BMP3:bmp_corpus/palette4.bmp
convert "$tmp/few.png" "${strip[@]}" -colors 2 -type palette -compress none BMP3:bmp_corpus/palette1.bmp
convert "$tmp/many.png" "${strip[@]}" BMP2:bmp_corpus/core24.bmp
convert "$tmp/many.png" "${strip[@]}" -define bmp:subtype=RGB565 BMP:bmp_corpus/bitfields565.bmp
convert "$tmp/many.png" "${strip[@]}" -type truecolor BMP3:bmp_corpus/rgb24.bmp
convert "$tmp/many.png" "${strip[@]}" -alpha on BMP:bmp_corpus/argb32.bmp
# RLE4, which ImageMagick does not write: 5 x 2 pixels, runs, a literal group, line and
# picture ends, over a 16-colour table.
{
  printf 'BM\x80\x00\x00\x00\x00\x00\x00\x00\x76\x00\x00\x00'
  printf '\x28\x00\x00\x00\x05\x00\x00\x00\x02\x00\x00\x00\x01\x00\x04\x00\x02\x00\x00\x00'
  printf '\x0a\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  for i in $(seq 0 15); do printf "\\x$(printf %02x $((i * 16)))\\x80\\x$(printf %02x $((255 - i * 16)))\\x00"; done
  printf '\x05\x12\x00\x00\x00\x03\x31\x20\x00\x01'
} >bmp_corpus/rle4.bmp
convert "$tmp/many.png" "${strip[@]}" -quality 90 jpeg_corpus/baseline.jpg
convert "$tmp/many.png" "${strip[@]}" -quality 90 -interlace plane jpeg_corpus/progressive.jpg
convert "$tmp/many.png" "${strip[@]}" -quality 90 -colorspace gray jpeg_corpus/grey.jpg
convert "$tmp/many.png" "${strip[@]}" -quality 90 -colorspace cmyk jpeg_corpus/cmyk.jpg
# PNG: every colour type, 1, 8 and 16 bits, transparency by alpha and by palette, Adam7.
png=(-strip -define png:exclude-chunks=date,time)
convert "$tmp/many.png" "${png[@]}" PNG24:png_corpus/rgb.png
convert "$tmp/many.png" "${png[@]}" -alpha set -channel A -fx 'i/w' +channel PNG32:png_corpus/rgba.png
convert "$tmp/many.png" "${png[@]}" -depth 16 PNG48:png_corpus/rgb16.png
convert "$tmp/many.png" "${png[@]}" -alpha set -channel A -fx 'j/h' +channel -depth 16 PNG64:png_corpus/rgba16.png
convert "$tmp/many.png" "${png[@]}" -colorspace gray -depth 8 -define png:color-type=0 PNG:png_corpus/grey.png
convert "$tmp/many.png" "${png[@]}" -colorspace gray -alpha set -channel A -fx 'i/w' +channel \
  -define png:color-type=4 PNG:png_corpus/grey-alpha.png
convert "$tmp/few.png" "${png[@]}" -colorspace gray -threshold 50% -define png:bit-depth=1 \
  -define png:color-type=0 PNG:png_corpus/grey1.png
convert "$tmp/forty.png" "${png[@]}" PNG8:png_corpus/palette.png
convert "$tmp/forty.png" "${png[@]}" -alpha set -channel A -fx 'i < 4 ? 0 : 1' +channel PNG8:png_corpus/palette-trns.png
convert "$tmp/many.png" "${png[@]}" -interlace PNG PNG24:png_corpus/interlaced.png

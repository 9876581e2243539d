// PNG reading for the tests, with libpng.
#include "support/png_reader.h"

#include <csetjmp>
#include <cstdio>

namespace quorlane::testing {
namespace {

// libpng reports errors by longjmp, so the file is opened and closed outside this function.
IndexedImage read_png_stream(std::FILE* file) {
  IndexedImage image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no handlers given above, a libpng error in the calls below jumps back here with a nonzero
  // value. The caller then gets a new empty image, not the partly filled one.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return IndexedImage{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.bit_depth = png_get_bit_depth(png, info);
  image.colour_type = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  // The colours belong to libpng's structures and go when those are destroyed, so they are copied.
  if (png_get_PLTE(png, info, &colours, &count) != 0)
    image.palette.assign(colours, colours + count);
  // One byte is held per pixel, so with a width of 320 row 2 starts at index 640.
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (png_uint_32 y = 0; y < image.height; ++y) {
    png_read_row(png, image.pixels.data() + y * image.width, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

}  // namespace

IndexedImage read_png(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return IndexedImage{};
  IndexedImage image = read_png_stream(file);
  // libpng does not close a stream it was given; failed reads return through here too.
  std::fclose(file);
  return image;
}

}  // namespace quorlane::testing

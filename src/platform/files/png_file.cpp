// Indexed PNG in memory with libpng.
#include "platform/files/png_file.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "platform/display/colour.h"
#include "platform/process/arithmetic.h"

namespace quorlane {
namespace {

// libpng's output, appended to the string it was given.
void append_output(png_structp png, png_bytep data, png_size_t size) {
  bool appended = true;
  try {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), size);
  } catch (...) {
    appended = false;
  }
  // Outside the handler: png_error leaves by longjmp.
  if (!appended) png_error(png, "out of memory");
}

void flush_output(png_structp) {}

// libpng's own handlers would print its messages; the failure is reported by the caller, once.
[[noreturn]] void on_error(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

bool encode_indexed_png(const std::array<std::uint8_t, video_size>& pixels,
                        const std::array<std::uint8_t, dac_table_size>& dac,
                        std::string& png_bytes) {
  ArithmeticTrapsMasked masked;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  const HostPalette widened = widen_palette(dac);
  png_color colours[256];
  for (std::size_t i = 0; i < widened.size(); ++i) {
    colours[i] = {widened[i].red, widened[i].green, widened[i].blue};
  }
  std::vector<png_const_bytep> rows(video_height);
  for (int y = 0; y < video_height; ++y) {
    rows[y] = pixels.data() + static_cast<std::size_t>(y) * video_width;
  }
  png_bytes.clear();
  // libpng reports errors by longjmp; nothing with a destructor is made between here and there.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &png_bytes, append_output, flush_output);
  png_set_IHDR(png, info, video_width, video_height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), video_height);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace quorlane

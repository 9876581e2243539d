// The report's text made with the traps masked, and written as any output file is.
#include "platform/files/report_output.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/process/arithmetic.h"

namespace quorlane {

bool write_report_file(OutputFile& file, const RunReport& report, std::string& reason) noexcept {
  ArithmeticTrapsMasked masked;
  std::string text;
  try {
    text = report_json(report) + "\n";
  } catch (const std::exception&) {
    reason = std::strerror(ENOMEM);  // nothing has been created yet
    return false;
  }
  return file.write(text, reason);
}

}  // namespace quorlane

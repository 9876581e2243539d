// The report's text made with the traps masked, and written as any output file is.
#include "platform/files/report_output.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include "platform/process/arithmetic.h"

namespace quorlane {

std::optional<std::string> report_file_text(const RunReport& report, std::string& reason) noexcept {
  ArithmeticTrapsMasked masked;
  try {
    return report_json(report) + "\n";
  } catch (const std::exception&) {
    reason = std::strerror(ENOMEM);  // nothing has been created yet
    return std::nullopt;
  }
}

bool write_report_file(OutputFile& file, const RunReport& report, std::string& reason) noexcept {
  const std::optional<std::string> text = report_file_text(report, reason);
  return text && file.write(*text, reason);
}

}  // namespace quorlane

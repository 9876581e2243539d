// A report's passes, read as the one sitting that they ran in.
#include "app/compare/report_sittings.h"

namespace quorlane {

std::vector<Sitting> sittings_of(const ReadReport& report) {
  return {report.pass_seconds};
}

}  // namespace quorlane

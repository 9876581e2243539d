// The figures of a row written for a reader, shared by the tables and the picture.
#include "app/compare/export/shown_figures.h"

#include <algorithm>
#include <cstdio>

namespace quorlane {

std::string fixed(double value, int decimals) {
  // The first call writes nothing and only counts: 12.34567 to 4 decimals is 12.3457, so 7. A
  // negative count, snprintf's sign of failure, becomes an empty string through max.
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  // The size passed is one more than the text's because snprintf ends with a null, which lands on
  // the string's own terminator.
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
  return text;
}

// Seconds to the tenth of a millisecond; ratios to the thousandth, which a careful series of
// passes can tell apart.
std::string seconds_text(double seconds) {
  return fixed(seconds, 4) + " s";
}
std::string ratio_text(double ratio) {
  return fixed(ratio, 3);
}

std::string median_interval_text(const ComparedRun& run) {
  if (!run.median_interval) return "too few passes";
  return fixed(run.median_interval->low, 4) + " … " + seconds_text(run.median_interval->high);
}

std::string ratio_interval_text(const ComparedRun& run) {
  if (!run.ratio_interval) return "(too few passes for an interval)";
  std::string level;
  // The level is told only where it differs from the usual one: a confidence of 0.975 would then
  // add " at 97.5 %".
  if (run.confidence != ratio_interval_confidence)
    level = " at " + fixed(100 * run.confidence, 1) + " %";
  return "(" + ratio_text(run.ratio_interval->low) + " … " + ratio_text(run.ratio_interval->high) +
         level + ")";
}

std::string threshold_text(double threshold) {
  char text[32];
  // %g drops trailing zeros, so 0.02 gives "2 %" and 0.005 gives "0.5 %".
  std::snprintf(text, sizeof text, "%g %%", 100 * threshold);
  return text;
}

namespace {

// A difference of time ratio r as per cent of the baseline's time: r - 1 slower, 1 - r faster.
std::string per_cent_difference(double ratio, double low, double high, bool slower) {
  const auto per_cent = [&](double r) { return fixed(100 * (slower ? r - 1 : 1 - r), 1); };
  // For faster, 1 - r falls as r grows, so the ends change places to keep the smaller first: ratio
  // 0.9 within 0.88 … 0.93 gives "10.0 % faster (7.0 … 12.0 %)".
  return per_cent(ratio) + " % " + (slower ? "slower" : "faster") + " (" +
         per_cent(slower ? low : high) + " … " + per_cent(slower ? high : low) + " %)";
}

}  // namespace

std::string verdict_text(const ComparedRun& run) {
  if (run.baseline) return "baseline";
  switch (run.verdict.word) {
    case VerdictWord::slower:
    case VerdictWord::faster:
      // The interval is read without a test, so a row worded slower or faster must carry one.
      return per_cent_difference(run.ratio, run.ratio_interval->low, run.ratio_interval->high,
                                 run.verdict.word == VerdictWord::slower);
    case VerdictWord::equivalent:
      return "the same within ±" + threshold_text(run.threshold);
    case VerdictWord::inconclusive:
      // The words above have returned by now; this one goes on to the second switch, which adds
      // the reason.
      break;
  }
  switch (run.verdict.reason) {
    case VerdictReason::too_few_passes:
      return "inconclusive: too few passes";
    case VerdictReason::one_sitting:
      return "inconclusive: one sitting";
    case VerdictReason::none:
      break;
  }
  return "inconclusive";
}

std::string speed_text(const ComparedRun& run) {
  if (run.baseline) return ratio_text(1) + " (baseline)";
  return ratio_text(run.ratio) + " " + ratio_interval_text(run);
}

std::string spread_text(const ComparedRun& run) {
  // One sitting has no spread between sittings to tell, so the text is empty.
  if (run.sittings < 2) return "";
  std::string text = std::to_string(run.sittings) + " sittings: the passes spread ";
  text += run.spread.within ? fixed(100 * *run.spread.within, 1) + " % within a sitting, "
                            : std::string("unseen within a sitting (one pass each), ");
  return text + fixed(100 * run.spread.between.value_or(0), 1) + " % between";
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i)
    text += (i > 0 ? between : "") + parts[i];
  return text;
}

}  // namespace quorlane

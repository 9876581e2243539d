// Student's t distribution: its distribution function and its quantiles, for intervals and
// tests of means of few values.
#pragma once

namespace quorlane {

// P(T <= t) for T of Student's t distribution with `degrees` degrees of freedom (> 0, not
// necessarily whole, as Welch's approximation gives them).
double student_t_probability(double t, double degrees);

// The t for which student_t_probability(t, degrees) is `probability` (0 < probability < 1).
double student_t_quantile(double probability, double degrees);

}  // namespace quorlane

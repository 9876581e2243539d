// The program that start-up enters on the web host: one pass, its record handed to the page,
// then the final wait.
#pragma once

namespace quorlane {

void run_web_benchmark();

}  // namespace quorlane

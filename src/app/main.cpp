// quorlane: the standard streams, then the command that the command line names (commands.h).
#include "app/commands.h"
#include "platform/process/signals.h"
#include "platform/process/standard_streams.h"
#include "platform/process/termination.h"

int main(int argc, char** argv) {
  using namespace quorlane;
  // Before the first write: --help, --version and NO87 into a closed pipe fail as writes.
  ignore_broken_pipes();
  open_closed_standard_streams();
  end_process(named_command(program_commands(), argc, argv).run(argc, argv));
}

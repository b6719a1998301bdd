// Stopping a run at the user's request: an interrupt or a termination
// signal asks the long part of the job to stop rather than ending the
// process at once, so that what was made is kept and recorded.
#ifndef LUMENFOLD_STOP_SIGNALS_H_
#define LUMENFOLD_STOP_SIGNALS_H_

namespace lumenfold {

// While it lives, SIGINT, SIGTERM and SIGHUP (unless the program ignores
// them) only note that the user asked to stop.
class StopOnSignal {
 public:
  StopOnSignal();
  ~StopOnSignal();
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

  // Whether one of them arrived since the program started.
  static bool Requested();
  // Ends the process as the signal that asked to stop would have.
  [[noreturn]] static void EndAsSignalled();

 private:
  bool installed_[3] = {};
};

}  // namespace lumenfold

#endif  // LUMENFOLD_STOP_SIGNALS_H_

#pragma once
// The multimedia timer and the one sound call the program makes, in the
// original platform's shape.
//
// Each timer event runs on a thread of its own and calls its callback there;
// a callback must only hand work to the main thread (PostMessage) and touch
// nothing else. timeKillEvent returns only when no callback of that event is
// running any more, so the data the callback uses may be freed right after.
#include <cstdint>

#include "platform/fonts/FontTypes.h"

namespace qf {

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

struct TIMECAPS {
  UINT wPeriodMin = 0;
  UINT wPeriodMax = 0;
};

inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

inline constexpr UINT TIME_ONESHOT = 0x0000;
inline constexpr UINT TIME_PERIODIC = 0x0001;

// The shortest and longest period a timer event accepts, in milliseconds.
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);
// The system timer here always runs at its finest resolution; these only
// check the period, as the original does.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// Starts an event that calls `callback` after `delay` ms (and every `delay`
// ms with TIME_PERIODIC); returns its id, or 0 when the delay is out of range,
// the callback is missing or too many events run. A periodic event that
// falls behind (a slow callback) skips the missed periods rather than firing
// them back to back.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Ends an event and waits until its callback no longer runs (a callback that
// kills its own event does not wait for itself).
MMRESULT timeKillEvent(UINT timerId);
// The number of events running, for checks that nothing was left behind.
int RunningTimeEvents();

inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002;
// No sound device is used: stopping (a null sound) succeeds, since nothing
// plays; asking for a sound fails (FALSE), since none can be played.
BOOL sndPlaySoundA(const char* sound, UINT flags);

}  // namespace qf

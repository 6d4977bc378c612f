// The main thread: the object registry, the log and the trace belong to it. Other threads hand
// their work over through the dispatcher (engine/script/Dispatcher.h). Debug builds check every
// entry point of those three against the thread that made the world and abort on a stranger;
// a build with NDEBUG (release, and the sanitizer presets) compiles the checks away.
#pragma once

namespace ph {

// Makes the calling thread the main thread (the world does this when it is created).
void RecordMainThread();
// True on the recorded main thread, and on any thread while none has been recorded yet.
bool OnMainThread();
// Aborts with a message naming `what` unless on the main thread.
void CheckMainThread(const char* what);

}  // namespace ph

#ifdef NDEBUG
#define PH_ASSERT_MAIN_THREAD(what) ((void)0)
#else
#define PH_ASSERT_MAIN_THREAD(what) ::ph::CheckMainThread(what)
#endif

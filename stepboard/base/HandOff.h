// Marks a hand-over between threads that goes through Qt's own locks, which the thread checker cannot see,
// as Qt is not built for it: what one thread did before Release(address) happens, for the checker, before
// what another does after an Acquire(address) that follows it. Without the checker both are nothing.
// Threads of our own hand over through the standard library, which the checker sees; this is only for
// where Qt's event queue must carry the hand-over.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#if defined(__SANITIZE_THREAD__)
#define STEPBOARD_THREAD_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define STEPBOARD_THREAD_CHECKED 1
#endif
#endif

#ifdef STEPBOARD_THREAD_CHECKED
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace HandOff {

inline void Release([[maybe_unused]] const void* address)
{
#ifdef STEPBOARD_THREAD_CHECKED
    __tsan_release(const_cast<void*>(address));
#endif
}

inline void Acquire([[maybe_unused]] const void* address)
{
#ifdef STEPBOARD_THREAD_CHECKED
    __tsan_acquire(const_cast<void*>(address));
#endif
}

/// Posts an event of `type` to `receiver`, made here and read and deleted in the receiver's thread, whose
/// event handler begins with an Acquire of the event.
inline void PostEvent(QObject* receiver, QEvent::Type type)
{
    auto* const event = new QEvent(type);
    Release(event);
    QCoreApplication::postEvent(receiver, event);
}

} // namespace HandOff

/*
 * Names the calling thread on Linux and does nothing elsewhere.
 */
#include "base/ThreadName.h"

#if defined(__linux__)
#include <pthread.h>
#endif

void NameThisThread([[maybe_unused]] const char* name)
{
#if defined(__linux__)
    pthread_setname_np(pthread_self(), name);
#endif
}

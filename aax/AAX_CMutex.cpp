/*
 * Forwards each call to a standard recursive mutex, and Lock always reports success.
 */
#include "AAX_CMutex.h"

bool AAX_CMutex::Lock()
{
    mMutex.lock();
    return true;
}

void AAX_CMutex::Unlock()
{
    mMutex.unlock();
}

bool AAX_CMutex::Try_Lock()
{
    return mMutex.try_lock();
}

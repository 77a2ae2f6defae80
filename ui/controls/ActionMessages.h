#pragma once

namespace korvo
{
    // The fixed texts that the controls send to the window through their action broadcasters.
    // The window tells them apart by text, so every sender and the window use these.
    struct ActionMessages
    {
        static constexpr const char* lockParameterUpdate = "LockParameterUpdate";
        static constexpr const char* lockParameterAll    = "LockParameterAll";
        static constexpr const char* unlockParameterAll  = "unLockParameterAll";
        static constexpr const char* lockRandomUpdate    = "LockRandomUpdate";
        static constexpr const char* lockRandomAll       = "LockRandomAll";
        static constexpr const char* unlockRandomAll     = "unLockRandomAll";
        static constexpr const char* knobName            = "KorvoKnobName";
    };
}

#include "platform/SystemFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korvo
{

namespace
{
    SystemFiles::ReadCheck refusal (int error)
    {
        SystemFiles::ReadCheck check;
        check.systemText = juce::String (std::strerror (error));

        switch (error)
        {
            case ENOENT:
            case ENOTDIR:   check.problem = SystemFiles::Problem::missing; break;
            case EACCES:
            case EPERM:     check.problem = SystemFiles::Problem::denied; break;
            default:        check.problem = SystemFiles::Problem::other; break;
        }

        return check;
    }
}

SystemFiles::ReadCheck SystemFiles::checkReadable (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return refusal (ENOENT);

    // Looked at before it is opened: opening a pipe or a device can block or disturb it.
    struct stat info {};

    if (stat (path.toRawUTF8(), &info) != 0)
        return refusal (errno);

    if (! S_ISREG (info.st_mode))
        return { Problem::notAFile, {} };

    const int handle = open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (handle < 0)
        return refusal (errno);

    close (handle);
    return {};
}

} // namespace korvo

#include "platform/SystemFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

    // The desktop trash in the user's data folder, where file managers look for it.
    juce::File homeTrash()
    {
        const auto* dataHome = std::getenv ("XDG_DATA_HOME");

        if (dataHome != nullptr && dataHome[0] == '/')
            return juce::File (juce::CharPointer_UTF8 (dataHome)).getChildFile ("Trash");

        const auto* home = std::getenv ("HOME");

        if (home == nullptr || home[0] != '/')
            return {};

        return juce::File (juce::CharPointer_UTF8 (home)).getChildFile (".local/share/Trash");
    }

    bool makeFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;

        if (! makeFolder (folder.getParentDirectory()))
            return false;

        return mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST;
    }

    // A path in the trash's info file: its bytes, percent-encoded where a URL would need it.
    juce::String encodedPath (const juce::String& path)
    {
        juce::String encoded;

        for (const auto* c = path.toRawUTF8(); *c != 0; ++c)
        {
            const auto byte = static_cast<unsigned char> (*c);

            if (std::isalnum (byte) != 0 || std::strchr ("/-_.~", byte) != nullptr)
                encoded << static_cast<char> (byte);
            else
                encoded << "%" << juce::String::toHexString (static_cast<int> (byte)).toUpperCase().paddedLeft ('0', 2);
        }

        return encoded;
    }

    juce::String deletionDate()
    {
        const auto now = std::time (nullptr);
        std::tm local {};
        localtime_r (&now, &local);
        char text[32] = {};
        std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &local);
        return text;
    }
}

juce::File SystemFiles::resolveLinks (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return {};

    char resolved[PATH_MAX] = {};

    if (realpath (path.toRawUTF8(), resolved) == nullptr)
        return {};

    return juce::File (juce::CharPointer_UTF8 (resolved));
}

bool SystemFiles::createNewFile (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    // O_EXCL alone already refuses any link at the path; O_NOFOLLOW says so once more. Without
    // them, O_CREAT would make the file that a dangling link names, wherever that is.
    const int handle = open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

    if (handle < 0)
        return false;

    close (handle);
    return true;
}

bool SystemFiles::moveToTrash (const juce::File& file)
{
    struct stat info {};

    if (lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || S_ISDIR (info.st_mode))
        return false;

    const auto trash = homeTrash();
    const auto files = trash.getChildFile ("files"), infos = trash.getChildFile ("info");

    if (trash == juce::File() || ! makeFolder (files) || ! makeFolder (infos))
        return false;

    const auto text = "[Trash Info]\nPath=" + encodedPath (file.getFullPathName())
                    + "\nDeletionDate=" + deletionDate() + "\n";

    // The info file is made first and exclusively: it reserves the name in the trash.
    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        const auto name = attempt == 1 ? file.getFileName()
                                       : file.getFileNameWithoutExtension() + "." + juce::String (attempt) + file.getFileExtension();
        const auto infoFile = infos.getChildFile (name + ".trashinfo");
        const int handle = open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

        if (handle < 0)
        {
            if (errno == EEXIST)
                continue;

            return false;
        }

        const auto* bytes = text.toRawUTF8();
        const auto length = std::strlen (bytes);
        const bool written = write (handle, bytes, length) == static_cast<ssize_t> (length);
        close (handle);

        const auto target = files.getChildFile (name);

        if (written && target.exists())
        {
            // Left behind without its info file: the name is taken all the same.
            infoFile.deleteFile();
            continue;
        }

        if (written && rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
            return true;

        infoFile.deleteFile();
        return false;
    }

    return false;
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

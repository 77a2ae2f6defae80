#include "platform/SystemFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korvo
{

namespace
{
    juce::String environment (const char* name)
    {
        const auto* value = std::getenv (name);
        return value != nullptr ? juce::String (juce::CharPointer_UTF8 (value)) : juce::String();
    }

    juce::String withoutTrailingSlashes (juce::String path)
    {
        while (path.endsWithChar ('/'))
            path = path.dropLastCharacters (1);

        return path;
    }

    juce::String homePath()
    {
        const auto home = environment ("HOME");

        if (home.startsWithChar ('/'))
            return withoutTrailingSlashes (home);

        if (const auto* entry = getpwuid (getuid()); entry != nullptr && entry->pw_dir != nullptr)
        {
            const juce::String fromPasswd (juce::CharPointer_UTF8 (entry->pw_dir));

            if (fromPasswd.startsWithChar ('/'))
                return withoutTrailingSlashes (fromPasswd);
        }

        return {};
    }

    // The XDG forms: an absolute path, or one relative to the home folder written "$HOME/...".
    juce::String resolveXdgPath (const juce::String& value, const juce::String& home)
    {
        if (value.startsWithChar ('/'))
            return value;

        if (home.isNotEmpty() && (value == "$HOME" || value.startsWith ("$HOME/")))
            return home + value.substring (5);

        return {};
    }

    // The documents entry of user-dirs.dirs, the file the XDG user directories are kept in.
    juce::String documentsFromUserDirsFile (const juce::String& home)
    {
        auto configHome = environment ("XDG_CONFIG_HOME");

        if (! configHome.startsWithChar ('/'))
        {
            if (home.isEmpty())
                return {};

            configHome = home + "/.config";
        }

        const juce::File file (withoutTrailingSlashes (configHome) + "/user-dirs.dirs");

        // A real file of sane size only: this runs whenever a folder is asked for.
        struct stat info {};

        if (stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode)
            || info.st_size <= 0 || info.st_size > 64 * 1024)
            return {};

        juce::StringArray lines;
        file.readLines (lines);

        for (const auto& rawLine : lines)
        {
            const auto line = rawLine.trim();

            if (! line.startsWith ("XDG_DOCUMENTS_DIR"))
                continue;

            auto value = line.fromFirstOccurrenceOf ("=", false, false).trim();

            if (value.isQuotedString())
                value = value.unquoted();

            value = value.replace ("\\\"", "\"").replace ("\\\\", "\\");
            return resolveXdgPath (value, home);
        }

        return {};
    }
}

juce::String SystemFolders::getDocumentsPath()
{
    const auto home = homePath();

    if (const auto named = resolveXdgPath (environment ("XDG_DOCUMENTS_DIR"), home); named.isNotEmpty())
        return withoutTrailingSlashes (named);

    if (const auto listed = documentsFromUserDirsFile (home); listed.isNotEmpty())
        return withoutTrailingSlashes (listed);

    if (home.isEmpty())
        return {};

    return home + "/Documents";
}

bool SystemFolders::isLink (const juce::File& file)
{
    struct stat info {};
    return file.getFullPathName().isNotEmpty()
        && lstat (file.getFullPathName().toRawUTF8(), &info) == 0
        && S_ISLNK (info.st_mode);
}

namespace
{
    bool isContinuation (unsigned char byte) { return (byte & 0xc0) == 0x80; }

    // The length of the well-formed UTF-8 sequence at the start of the text, 0 when there is none.
    size_t sequenceLength (const unsigned char* text, size_t available)
    {
        const auto lead = text[0];

        if (lead < 0x80)
            return 1;

        size_t length = 0;
        unsigned char secondLow = 0x80, secondHigh = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       length = 2;
        else if (lead == 0xe0)                  { length = 3; secondLow = 0xa0; }
        else if (lead == 0xed)                  { length = 3; secondHigh = 0x9f; }   // no surrogates
        else if (lead >= 0xe1 && lead <= 0xef)  length = 3;
        else if (lead == 0xf0)                  { length = 4; secondLow = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  length = 4;
        else if (lead == 0xf4)                  { length = 4; secondHigh = 0x8f; }
        else                                    return 0;

        if (available < length || text[1] < secondLow || text[1] > secondHigh)
            return 0;

        for (size_t i = 2; i < length; ++i)
            if (! isContinuation (text[i]))
                return 0;

        return length;
    }

    // The name as UTF-8 text, each byte that is no part of a well-formed sequence replaced by
    // U+FFFD. JUCE's strings take such bytes as they come and then step over them unevenly,
    // even past the end of the text.
    std::string toText (const char* name)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (name);
        const auto size = std::strlen (name);
        std::string text;

        for (size_t i = 0; i < size;)
        {
            if (const auto length = sequenceLength (bytes + i, size - i); length > 0)
            {
                text.append (name + i, length);
                i += length;
            }
            else
            {
                text.append ("\xef\xbf\xbd");
                ++i;
            }
        }

        return text;
    }
}

juce::Array<SystemFolders::Entry> SystemFolders::listFolder (const juce::File& folder, int maxEntries)
{
    juce::Array<Entry> entries;
    const auto path = folder.getFullPathName();

    if (path.isEmpty())
        return entries;

    auto* const handle = opendir (path.toRawUTF8());

    if (handle == nullptr)
        return entries;

    std::string parent (path.toRawUTF8());

    if (parent.back() != '/')
        parent += '/';

    while (entries.size() < maxEntries)
    {
        const auto* item = readdir (handle);

        if (item == nullptr)
            break;

        if (std::strspn (item->d_name, ".") == std::strlen (item->d_name))
            continue;

        Entry entry;
        const auto name = toText (item->d_name);
        // The folder's own path and a name without separators: nothing for the parser to mend.
        entry.file = juce::File::createFileWithoutCheckingPath (juce::String::fromUTF8 ((parent + name).c_str()));

        // Most file systems say in the listing itself what a plain file or folder is; a link,
        // or an entry the listing does not describe, is asked of its real name and followed.
        if (item->d_type == DT_DIR || item->d_type == DT_REG)
        {
            entry.isFolder = item->d_type == DT_DIR;
        }
        else
        {
            struct stat info {};
            entry.isFolder = stat ((parent + item->d_name).c_str(), &info) == 0 && S_ISDIR (info.st_mode);
        }

        entries.add (entry);
    }

    closedir (handle);
    return entries;
}

juce::String SystemFolders::getFolderIdentity (const juce::File& folder)
{
    // The device and the inode name the folder itself, whichever links or mounts lead to it.
    struct stat info {};

    if (folder.getFullPathName().isEmpty() || stat (folder.getFullPathName().toRawUTF8(), &info) != 0
        || ! S_ISDIR (info.st_mode))
        return {};

    return juce::String (static_cast<juce::uint64> (info.st_dev)) + ":" + juce::String (static_cast<juce::uint64> (info.st_ino));
}

namespace
{
    // Starts xdg-open with the text as its one argument, never read by a shell: a path or an
    // address may hold quotes, dollars, semicolons or anything else that a shell would act on.
    // Returns at once; false when xdg-open could not be started.
    bool startXdgOpen (const juce::String& argument)
    {
        std::string argumentText (argument.toRawUTF8());
        std::string programText ("xdg-open");
        char* const arguments[] = { programText.data(), argumentText.data(), nullptr };

        // A failed exec writes its error here; a successful one closes the pipe unwritten.
        int report[2];

        if (pipe2 (report, O_CLOEXEC) != 0)
            return false;

        const auto child = fork();

        if (child < 0)
        {
            close (report[0]);
            close (report[1]);
            return false;
        }

        if (child == 0)
        {
            // Only calls that are safe after fork from here on. The program runs as a
            // grandchild in a session of its own, so the host is left no child to reap.
            close (report[0]);
            setsid();
            const auto grandchild = fork();

            if (grandchild == 0)
            {
                execvp (arguments[0], arguments);
                const int error = errno;
                [[maybe_unused]] const auto written = write (report[1], &error, sizeof (error));
                _exit (127);
            }

            if (grandchild < 0)
            {
                const int error = errno;
                [[maybe_unused]] const auto written = write (report[1], &error, sizeof (error));
            }

            _exit (0);
        }

        close (report[1]);

        int status = 0;
        while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}

        int error = 0;
        ssize_t numRead;

        do
            numRead = read (report[0], &error, sizeof (error));
        while (numRead < 0 && errno == EINTR);

        close (report[0]);
        return numRead == 0;
    }
}

bool SystemFolders::openInFileManager (const juce::File& folder)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty() || ! folder.isDirectory())
        return false;

    return startXdgOpen (path);
}

bool SystemFolders::openWebAddress (const juce::String& address)
{
    if (! isWebAddress (address))
        return false;

    return startXdgOpen (address);
}

} // namespace korvo

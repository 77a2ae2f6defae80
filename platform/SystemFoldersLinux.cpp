#include "platform/SystemFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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

} // namespace korvo

/*
 * Tests for PluginNotifications, the service that shows a cached notice, asks a notification
 * address for a newer one on its own request thread, and turns the reply into list entries, an
 * unread flag, an answer state and a rewritten cache file. Each test starts from an empty maker
 * folder, points the service at a LocalHttpServer through ScopedNotificationAddress, and then
 * makes a Tarnwell processor, whose construction starts the check, or a bare service followed by
 * checkForNotifications. Results are read only after finish, except in the thread tests, which
 * look while a request is still running or hanging.
 */
#include "ui/notifications/PluginNotifications.h"
#include "processor/Tarnwell.h"
#include "processor/state/PluginSettings.h"
#include "processor/state/XmlStore.h"

#include "support/HeldNameLookup.h"
#include "support/ScopedNotificationAddress.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

using korvo::NotificationRequests;
using korvo::PluginNotifications;
using Answer = korvo::PluginNotifications::Answer;
using tarnwell::test::HeldNameLookup;
using tarnwell::test::CleanMakerFolder;
using tarnwell::test::LocalHttpServer;
using tarnwell::test::makerFolder;
using tarnwell::test::millisecondsTaken;
using tarnwell::test::ScopedNotificationAddress;

namespace
{
    // Builds a whole reply as the server sends it: an XML declaration line and the notice element,
    // each ending in "\n". For example, notice ("1.2.0", "update") gives two lines, and withCrLf
    // of it is what the cache is expected to hold.
    std::string notice (const std::string& version, const std::string& kind)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VELMORA_PLUGINNEWS version=\"" + version + "\" cat=\""
             + kind + "\"/>\n";
    }

    // The reply as the cache keeps it.
    juce::String withCrLf (const std::string& text) { return juce::String (text).replace ("\n", "\r\n"); }

    // The same path the service reads at start-up and rewrites after a reply, under the per-test
    // maker folder.
    juce::File cacheFile() { return makerFolder().getChildFile ("Temp/News/Tarnwell.vln"); }

    // Reads raw bytes rather than text so that the comparison sees every line ending exactly as
    // stored, decoding them as UTF-8.
    juce::String cacheBytes()
    {
        juce::MemoryBlock data;
        cacheFile().loadFileAsData (data);
        return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), static_cast<int> (data.getSize()));
    }

    // A cache that was written the given number of hours ago.
    void writeCache (const std::string& text, double hoursAgo)
    {
        // The folder is made first because CleanMakerFolder leaves no Temp/News folder behind.
        cacheFile().getParentDirectory().createDirectory();
        cacheFile().replaceWithData (text.data(), text.size());
        // Age is faked by backdating the modification time, which is what the service judges a
        // cache's age by: 35 hours still counts as recent and 37 hours as stale.
        cacheFile().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (hoursAgo));
    }

    // Loads the global settings, changes only this one key and saves, so other values in the
    // settings file stay as they were; the processor reads the key when it is made, so this must
    // run before it.
    void switchNotifications (bool on)
    {
        PluginSettings settings;
        settings.loadGlobalSettings();
        settings.setGlobalValue ("VL-pn1", on ? 1 : 0);
        settings.saveGlobalSettings();
    }

    // Waits up to 30 s and returns false if the request is still running, so callers ASSERT on it
    // and never read a half-finished state.
    bool finish (PluginNotifications& service) { return service.waitForRequestToEnd (30000); }

    // Gives readable names in EXPECT_STREQ failure messages; any Answer other than received or
    // awaited prints as "missing".
    const char* describe (Answer answer)
    {
        return answer == Answer::received ? "received" : answer == Answer::awaited ? "awaited" : "missing";
    }

    // A host name that no name server knows; the tests hold its lookups (HeldNameLookup).
    constexpr const char* heldHost = "notices.held.invalid";

    // Generous beside what deleting a processor takes, and well below the 5 s that a request
    // gives each of its steps: a deletion that waits for the network does not make it.
    constexpr double promptlyMs = 2500.0;
}

// The whole path: the processor's constructor starts the request, the server answers once with a
// newer update, and the reply becomes one entry, a raised unread flag and the cache.
TEST (PluginNotificationsThreads, ANewerVersionGivesOneEntryAndRaisesTheBadge)
{
    CleanMakerFolder clean;
    LocalHttpServer server;
    server.answerWith (notice ("1.2.0", "update"));
    ScopedNotificationAddress address (server);

    Tarnwell processor;
    ASSERT_TRUE (finish (processor.notifications));

    EXPECT_EQ (server.getRequestCount(), 1);
    // The request is a POST whose path is the address's path followed by the service name
    // "tarnwell1" and ".vln".
    EXPECT_TRUE (server.getLastRequestLine().startsWith ("POST /news/tarnwell1.vln ")) << server.getLastRequestLine();

    const auto entries = processor.notifications.getEntries();
    ASSERT_EQ (entries.size(), 1);
    EXPECT_EQ (entries[0].title, "New Version Available: v.1.2.0");
    EXPECT_EQ (entries[0].message, "Log in to your account to download the new version.");
    EXPECT_EQ (entries[0].link, PluginNotifications::accountPage);
    EXPECT_TRUE (entries[0].link.endsWith ("/account/?source=pni"));
    EXPECT_EQ (entries[0].kind, "update");
    EXPECT_EQ (processor.notifications.getUnreadFlag(), 1);

    // The cache keeps the reply with each "\n" turned into "\r\n".
    EXPECT_EQ (cacheBytes(), withCrLf (notice ("1.2.0", "update")));

    processor.notifications.clearUnreadFlag();
    EXPECT_EQ (processor.notifications.getUnreadFlag(), 0);
    EXPECT_EQ (processor.notifications.getNumEntries(), 1) << "looking at the notice keeps it in the list";
}

TEST (PluginNotifications, WhatEachReplyLeavesInTheCacheAndTheList)
{
    // Written 40 hours back in each case; a case whose cachedAs is empty expects exactly these
    // bytes to remain after the reply.
    const std::string oldCache = "<VELMORA_PLUGINNEWS version=\"9.9\" cat=\"update\"/>\r\n";
    // Five thousand nested <a> levels inside a proper root: the case below expects this reply to
    // be parsed and shown, while 20000 unclosed '<' is rejected.
    const std::string nested = std::string ("<VELMORA_PLUGINNEWS version=\"2.0\" cat=\"update\">")
                             + [] { std::string s; for (int i = 0; i < 5000; ++i) s += "<a>"; for (int i = 0; i < 5000; ++i) s += "</a>"; return s; }()
                             + "</VELMORA_PLUGINNEWS>";

    // breakOff makes the server cut its reply short; entries and unread are the counts expected
    // after the request, and answer is the expected final state.
    struct Case
    {
        const char* what;
        std::string reply;
        bool breakOff;
        juce::String cachedAs;   // empty: the old cache stays
        int entries;
        int unread;
        Answer answer;
    };

    // An empty string that marks a case as keeping the old cache.
    const juce::String keep;
    // Read across the table: any complete reply within the size limit replaces the cache, even one
    // that is not XML; entries appear only under the exact root tag with a version newer than the
    // running one (1.0.1 is not); the flag rises only when the kind holds "update"; a lower-case
    // "error" in the kind discards the reply and keeps the old cache; a lone 0xE4 byte is stored
    // in its UTF-8 form.
    const Case cases[] = {
        { "an older version", notice ("1.0.0", "update"), false, withCrLf (notice ("1.0.0", "update")), 0, 0, Answer::received },
        { "the same version", notice ("1.0.1", "update"), false, withCrLf (notice ("1.0.1", "update")), 0, 0, Answer::received },
        { "a kind without the update marker", notice ("1.1", "news"), false, withCrLf (notice ("1.1", "news")), 1, 0, Answer::received },
        { "a reply saying error", notice ("2.0", "update error"), false, keep, 0, 0, Answer::missing },
        { "Error with a capital E is no error", notice ("2.0", "Error update"), false, withCrLf (notice ("2.0", "Error update")), 1, 1, Answer::received },
        { "line feeds become CR LF", "<VELMORA_PLUGINNEWS\nversion=\"2.0\"\ncat=\"update\"/>\n", false,
          "<VELMORA_PLUGINNEWS\r\nversion=\"2.0\"\r\ncat=\"update\"/>\r\n", 1, 1, Answer::received },
        { "CR LF stays as it is", "<VELMORA_PLUGINNEWS\r\nversion=\"2.0\" cat=\"x\"/>\r\n", false,
          "<VELMORA_PLUGINNEWS\r\nversion=\"2.0\" cat=\"x\"/>\r\n", 1, 0, Answer::received },
        { "a lone CR stays", "<VELMORA_PLUGINNEWS\rversion=\"2.0\" cat=\"x\"/>\r", false,
          "<VELMORA_PLUGINNEWS\rversion=\"2.0\" cat=\"x\"/>\r", 1, 0, Answer::received },
        { "not XML", "Hello", false, "Hello", 0, 0, Answer::missing },
        { "another document", "<NEWS version=\"2.0\" cat=\"update\"/>", false, "<NEWS version=\"2.0\" cat=\"update\"/>", 0, 0, Answer::missing },
        { "the tag in other letter case", "<velmora_pluginnews version=\"2.0\" cat=\"update\"/>", false,
          "<velmora_pluginnews version=\"2.0\" cat=\"update\"/>", 0, 0, Answer::missing },
        { "not UTF-8", "<VELMORA_PLUGINNEWS version=\"2.0\" cat=\"upd\xe4te\"/>", false,
          juce::String (juce::CharPointer_UTF8 ("<VELMORA_PLUGINNEWS version=\"2.0\" cat=\"upd\xc3\xa4te\"/>")), 1, 0, Answer::received },
        { "deeply nested", nested, false, nested.c_str(), 1, 1, Answer::received },
        { "nested and never closed", std::string (20000, '<'), false, juce::String (std::string (20000, '<')), 0, 0, Answer::missing },
        { "far too long", notice ("2.0", "update") + std::string (70000, ' '), false, keep, 0, 0, Answer::missing },
        { "broken off in the middle", notice ("2.0", "update"), true, keep, 0, 0, Answer::missing },
    };

    // One server and one address serve every case; each case then resets the folder and sets a new
    // reply.
    LocalHttpServer server;
    ScopedNotificationAddress address (server);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CleanMakerFolder clean;
        writeCache (oldCache, 40.0);   // too old to be shown: what the list holds comes from the reply

        if (c.breakOff)
            server.breakOffWith (c.reply);
        else
            server.answerWith (c.reply);

        // A bare service with the name "tarnwell1": unlike a processor, it starts nothing until
        // checkForNotifications is called.
        PluginNotifications service ("tarnwell1");
        service.checkForNotifications();
        ASSERT_TRUE (finish (service));

        // An empty cachedAs means the bytes written by writeCache must still be there.
        EXPECT_EQ (cacheBytes(), c.cachedAs.isEmpty() ? juce::String (oldCache) : c.cachedAs);
        EXPECT_EQ (service.getNumEntries(), c.entries);
        EXPECT_EQ (service.getUnreadFlag(), c.unread);
        // Only a notification document tells that there is nothing newer.
        EXPECT_STREQ (describe (service.getAnswer()), describe (c.answer));
        // Exactly one file may remain in the folder, so no temporary file written during the reply
        // may remain in either outcome.
        EXPECT_EQ (cacheFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1)
            << "no temporary file is left beside the cache";
    }
}

// Shows that the cache's age alone decides whether the cached notice is shown before any reply
// arrives and after a failed one.
TEST (PluginNotifications, ARecentCacheShowsAtOnceAndAStaleOneNever)
{
    struct Case { double hoursAgo; int shownAtOnce; };
    const Case cases[] = { { 35.0, 1 }, { 37.0, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hoursAgo);
        CleanMakerFolder clean;
        writeCache (notice ("1.3", "update"), c.hoursAgo);

        // The cache is read before any reply: the server has not answered when the processor is
        // made. The request it holds ends with the server.
        {
            // stallForever keeps the connection open without answering, so all the processor can
            // have shown at this point came from the cache.
            LocalHttpServer silent;
            silent.stallForever();
            ScopedNotificationAddress address (silent);
            Tarnwell processor;
            // The cached notice has kind "update", so the expected entry count also serves as the
            // expected unread flag.
            EXPECT_EQ (processor.notifications.getNumEntries(), c.shownAtOnce);
            EXPECT_EQ (processor.notifications.getUnreadFlag(), c.shownAtOnce);
        }

        // The request fails: a stale notice is never shown, a recent one stays, and stays the
        // service's last word.
        LocalHttpServer server;
        // A reply that is cut off makes the request fail, so what remains is only what the cache
        // gave.
        server.breakOffWith (notice ("1.4", "update"));
        ScopedNotificationAddress address (server);
        Tarnwell processor;
        ASSERT_TRUE (finish (processor.notifications));
        EXPECT_EQ (processor.notifications.getNumEntries(), c.shownAtOnce);
        // A recent cache counts as a received answer even though the request failed; a stale one
        // leaves the answer missing.
        EXPECT_STREQ (describe (processor.notifications.getAnswer()), describe (c.shownAtOnce > 0 ? Answer::received : Answer::missing));

        if (c.shownAtOnce > 0)
        {
            EXPECT_EQ (processor.notifications.getEntries()[0].title, "New Version Available: v.1.3");
        }
    }
}

// With the setting off, the service neither sends nor reads the cache, and a processor made after
// switching it back on asks again.
TEST (PluginNotifications, SwitchedOffSendsNothingAndReadsNoCache)
{
    CleanMakerFolder clean;
    LocalHttpServer server;
    server.answerWith (notice ("1.2.0", "update"));
    ScopedNotificationAddress address (server);
    // Saved before any processor exists, since the processor reads the setting when it is made.
    switchNotifications (false);
    writeCache (notice ("1.3", "update"), 1.0);

    {
        Tarnwell processor;
        // isAsking being false shows that no request was started at all.
        EXPECT_FALSE (processor.notifications.isAsking());
        EXPECT_EQ (processor.notifications.getNumEntries(), 0);
        EXPECT_STREQ (describe (processor.notifications.getAnswer()), "missing");
        EXPECT_EQ (processor.notifications.getUnreadFlag(), 0);
    }

    EXPECT_EQ (server.getRequestCount(), 0);
    // writeCache stored the notice with plain "\n", so unchanged bytes show that nothing rewrote
    // the cache.
    EXPECT_EQ (cacheBytes(), juce::String (notice ("1.3", "update")));

    // Switched on again, the next processor asks.
    switchNotifications (true);
    // This request proves the earlier zero count came from the setting, not from the server.
    Tarnwell processor;
    ASSERT_TRUE (finish (processor.notifications));
    EXPECT_EQ (server.getRequestCount(), 1);
}

// Even when the request fails, the missing cache file is created, empty, along with its Temp/News
// folders.
TEST (PluginNotifications, AMissingCacheIsCreatedEmptyWithItsFolders)
{
    CleanMakerFolder clean;
    PluginNotifications service ("tarnwell1");
    service.checkForNotifications();
    ASSERT_TRUE (finish (service));

    EXPECT_TRUE (cacheFile().existsAsFile());
    EXPECT_EQ (cacheFile().getSize(), 0);
    EXPECT_EQ (service.getNumEntries(), 0);
    EXPECT_STREQ (describe (service.getAnswer()), "missing") << "the test address is unreachable";
}

// A settings file the reader rejects is taken as not allowing a request; an empty file is taken as
// allowing one.
TEST (PluginNotifications, AMakerFileThatCannotBeReadAsksNothing)
{
    CleanMakerFolder clean;
    LocalHttpServer server;
    server.answerWith (notice ("1.2.0", "update"));
    ScopedNotificationAddress address (server);

    // The user's "off" among more keys than the reader takes: what the file says is unknown.
    std::string text = "<VELMORA_GLOBAL_SETTINGS VL-pn1=\"0\"";

    // maximumAttributes extra keys plus the user's own key make one attribute more than the reader
    // takes.
    for (int i = 0; i < korvo::XmlStore::maximumAttributes; ++i)
        text += " OtherProduct-Key" + std::to_string (i) + "=\"1\"";

    const auto globalFile = makerFolder().getChildFile ("Settings/Velmora.vls");
    globalFile.getParentDirectory().createDirectory();
    ASSERT_TRUE (globalFile.replaceWithText (text + "/>"));

    {
        PluginNotifications service ("tarnwell1");
        service.checkForNotifications();
        ASSERT_TRUE (finish (service));
    }

    // Nothing was sent while the setting could not be read.
    EXPECT_EQ (server.getRequestCount(), 0);

    // A file with nothing in it says nothing against asking.
    ASSERT_TRUE (globalFile.replaceWithText (""));
    // The same folder with an empty settings file: this time one request reaches the server.
    PluginNotifications service ("tarnwell1");
    service.checkForNotifications();
    ASSERT_TRUE (finish (service));
    EXPECT_EQ (server.getRequestCount(), 1);
}

// The cache path is made a symbolic link to a file elsewhere; the service must leave the link as
// it is and never create its target.
TEST (PluginNotifications, TheCacheIsNeverMadeWhereALinkLeadsNorIsTheLinkReplaced)
{
    CleanMakerFolder clean;
    tarnwell::test::ScopedTempFolder elsewhere;
    const auto target = elsewhere.get().getChildFile ("Tarnwell.vln");
    cacheFile().getParentDirectory().createDirectory();

    // makeFileLink returns false where the file system cannot make links, and the test then skips.
    if (! tarnwell::test::TestPlatform::makeFileLink (cacheFile(), target))
        GTEST_SKIP() << "this file system cannot make symbolic links (Wine cannot)";

    LocalHttpServer server;
    server.answerWith (notice ("1.3", "update"));
    ScopedNotificationAddress address (server);

    PluginNotifications service ("tarnwell1");
    service.checkForNotifications();
    ASSERT_TRUE (finish (service));

    EXPECT_EQ (server.getRequestCount(), 1);
    // The target never appears, so the link was neither followed at start-up nor written through
    // after the reply.
    EXPECT_FALSE (target.exists()) << "neither at start-up nor with the reply";
    EXPECT_TRUE (korvo::SystemFolders::isLink (cacheFile()));
    // The folder holds only the link itself.
    EXPECT_EQ (korvo::SystemFolders::listFolder (cacheFile().getParentDirectory()).size(), 1) << "no temporary file is left";
}

// For each way a request can hang, deleting the processor must take less than promptlyMs, and the
// cache must still hold the stale notice once everything has ended.
TEST (PluginNotificationsThreads, AProcessorWhoseRequestHangsIsDeletedWellWithinTheTimeOut)
{
    // Wherever the request hangs, the host's thread does not wait for it; the request ends by
    // itself later and writes nothing.
    enum class Hang { nameLookup, silentServer, endlessReply };
    struct Case { const char* what; Hang hang; };
    const Case cases[] = {
        { "a name server that never answers", Hang::nameLookup },
        { "a server that never answers", Hang::silentServer },
        { "a reply that never ends", Hang::endlessReply },
    };

    // Written 40 hours back, so only a request that outlived its processor could change the file
    // on disk.
    const auto staleCache = notice ("1.3", "update");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Skipping only this case with a message, rather than GTEST_SKIP, lets the other two hang
        // cases still run.
        if (c.hang == Hang::nameLookup && ! HeldNameLookup::isAvailable())
        {
            std::cout << c.what << ": left out, this system's name lookups cannot be held here\n";
            continue;
        }

        CleanMakerFolder clean;
        // Too old to be read at start-up: the request alone could change what is on disk.
        writeCache (staleCache, 40.0);

        {
            LocalHttpServer server;
            // Only the name lookup case needs a held lookup and an address on heldHost, so both
            // are made inside the branches.
            std::optional<HeldNameLookup> held;
            std::optional<ScopedNotificationAddress> address;

            if (c.hang == Hang::nameLookup)
            {
                // Once released, the lookup finds the server, which answers: the request goes on by itself.
                held.emplace (heldHost, "127.0.0.1");
                server.answerWith (notice ("2.0", "update"));
                // The server's address on the held host name plus "news/", so the request must
                // first look up that name and stops in the lookup.
                address.emplace (server.getAddressOnHost (heldHost) + "news/");
            }
            else
            {
                if (c.hang == Hang::silentServer)
                    server.stallForever();
                else
                    server.trickleForever();

                address.emplace (server);
            }

            // Made on the heap so that its deletion alone can be timed with reset.
            auto processor = std::make_unique<Tarnwell>();

            // Waits, up to 10 s, until the request has really reached its hang point, so that the
            // deletion is timed while it hangs.
            if (c.hang == Hang::nameLookup)
                ASSERT_TRUE (held->waitForLookups (1, 10000));
            else if (c.hang == Hang::silentServer)
                ASSERT_TRUE (server.waitForRequests (1, 10000));
            else
                ASSERT_TRUE (server.waitForTrickledBytes (64, 10000));

            // The request is still running and its answer is still awaited at the moment of
            // deletion.
            ASSERT_TRUE (processor->notifications.isAsking()) << "the request hangs";
            EXPECT_STREQ (describe (processor->notifications.getAnswer()), "awaited");

            // millisecondsTaken times only the reset, so this is the time the host's thread would
            // spend deleting the processor.
            const auto took = millisecondsTaken ([&] { processor.reset(); });
            EXPECT_LT (took, promptlyMs) << took << " ms";

            if (c.hang == Hang::endlessReply)
            {
                // The reply's own deadline is 20 s away: a request let go of reads no further.
                EXPECT_TRUE (NotificationRequests::waitUntilIdle (10000));
            }

            // Releasing the lookup lets the orphaned request reach the server, which counts it,
            // while the cache check below shows its reply was still not written.
            if (held)
            {
                held->release();
                EXPECT_TRUE (NotificationRequests::waitUntilIdle (30000));
                EXPECT_EQ (server.getRequestCount(), 1) << "the request went on by itself";
            }
        }

        // Whatever still hung ended with the server.
        ASSERT_TRUE (NotificationRequests::waitUntilIdle (30000));
        // Compared as written by writeCache, with "\n" line ends, so any rewrite by the service
        // would show.
        EXPECT_EQ (cacheBytes(), juce::String (staleCache)) << "a request whose processor has gone writes nothing";
    }
}

// Requests are served one at a time on a request thread; an instance deleted while its request
// still waits for its turn must have that request dropped, so neither its name lookup nor its POST
// ever happens.
TEST (PluginNotificationsThreads, ARequestLetGoOfBeforeItsTurnIsNeverSent)
{
    if (! HeldNameLookup::isAvailable())
        GTEST_SKIP() << "this system's name lookups cannot be held here";

    CleanMakerFolder clean;
    LocalHttpServer server;
    server.answerWith (notice ("1.2.0", "update"));
    HeldNameLookup held (heldHost, "127.0.0.1");
    ScopedNotificationAddress address (server.getAddressOnHost (heldHost) + "news/");

    // The first request holds the request thread in its name lookup. The request's 5 s for a
    // connection run from the lookup on: the instances that follow are the processor's
    // notification services alone, made and deleted in moments, so that the hold ends long
    // before that however slow the machine.
    Tarnwell first;
    // The first processor's request now sits in the held lookup, keeping later requests waiting
    // behind it.
    ASSERT_TRUE (held.waitForLookups (1, 10000));

    // Meanwhile instances come and go, as while a host scans: each is made at once and deleted at once.
    {
        // Its request is queued behind the first one, so it is still awaited when the instance is
        // deleted.
        PluginNotifications passing ("tarnwell1");
        passing.checkForNotifications();
        EXPECT_STREQ (describe (passing.getAnswer()), "awaited");
    }

    PluginNotifications last ("tarnwell1");
    last.checkForNotifications();
    // Released only after the last service has queued its request, so both the first and the last
    // request are still waiting at this point.
    held.release();

    ASSERT_TRUE (last.waitForRequestToEnd (30000));
    ASSERT_TRUE (first.notifications.waitForRequestToEnd (30000));
    // Two requests, the first and the last: the passing instance's request was dropped.
    EXPECT_EQ (server.getRequestCount(), 2) << "the request of the instance that went was never sent";
    // Only two lookups happened, so asking for three at once with no wait returns false.
    EXPECT_FALSE (held.waitForLookups (3, 0)) << "nor was its name looked up";
    EXPECT_EQ (first.notifications.getNumEntries(), 1);
    EXPECT_EQ (last.getNumEntries(), 1);
    EXPECT_STREQ (describe (last.getAnswer()), "received");
}

// The message thread reads the entries while the request thread replaces them, and must always see
// either the cached notice or the new one, never a torn or empty list, with the flag held up.
TEST (PluginNotificationsThreads, TheWindowReadsTheListWhileTheThreadRebuildsIt)
{
    CleanMakerFolder clean;
    LocalHttpServer server;
    server.answerWith (notice ("1.5", "update"));
    ScopedNotificationAddress address (server);
    // A recent cache of 1.4 is shown at once, and the reply of 1.5 replaces it.
    writeCache (notice ("1.4", "update"), 1.0);

    PluginNotifications service ("tarnwell1");
    service.checkForNotifications();

    // Whatever moment the message thread looks, it sees one whole notice.
    while (service.isAsking())
    {
        // Each read gets a copy of the list, checked as a whole.
        const auto entries = service.getEntries();
        ASSERT_LE (entries.size(), 1);

        if (entries.size() == 1)
        {
            EXPECT_TRUE (entries[0].title == "New Version Available: v.1.4" || entries[0].title == "New Version Available: v.1.5");
        }

        // The flag stays raised throughout, since both notices are updates.
        EXPECT_EQ (service.getUnreadFlag(), 1);
    }

    ASSERT_EQ (service.getNumEntries(), 1);
    // Once the request has ended, only the reply's notice remains.
    EXPECT_EQ (service.getEntries()[0].title, "New Version Available: v.1.5");
}

TEST (PluginNotifications, TheMakersAddressIsAnHttpsAddressOnAReservedHost)
{
    // Clearing the test address makes the service report its built-in address; the unreachable
    // test address is set back at once, before any check, so later tests still never reach the
    // built-in one.
    PluginNotifications::setTestAddress ({});
    const auto address = PluginNotifications ("tarnwell1").getRequestAddress();
    PluginNotifications::setTestAddress (tarnwell::test::unreachableNotificationAddress);

    // The .invalid top-level domain never resolves: the product sends nothing anywhere.
    EXPECT_EQ (address, "https://notices.velmora.invalid/v1/tarnwell1.vln");
    EXPECT_EQ (juce::URL (address).getDomain(), "notices.velmora.invalid");
}

// Parts are compared number by number from the left; a missing part counts as zero, so "1.0" is
// not newer than "1.0.1", and "1..2" reads as 1.0.2 and is newer. A part with no digits, such as
// "beta" or "-1", adds nothing newer.
TEST (PluginNotifications, VersionComparison)
{
    struct Case { const char* candidate; const char* current; bool newer; };
    const Case cases[] = {
        { "1.0.2", "1.0.1", true }, { "1.1", "1.0.1", true }, { "2", "1.0.1", true }, { "1.0.1.1", "1.0.1", true },
        { "1.0.1", "1.0.1", false }, { "1.0.01", "1.0.1", false }, { "1.0", "1.0.1", false }, { "0.9.9", "1.0.1", false },
        { "", "1.0.1", false }, { "beta", "1.0.1", false }, { "", "", false },
        { "1.0.2beta", "1.0.1", true },       // a part is read up to its first non-digit
        { " 1.0.2", "1.0.1", true },          // leading blanks are skipped
        { "1.-1", "1.0", false }, { "1..2", "1.0.1", true },
        { "1.99999999999999999999999", "1.2", true },   // a long run of digits does not overflow
        { "1.0.1", "1.0.2", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (PluginNotifications::isNewerVersion (c.candidate, c.current), c.newer)
            << '"' << c.candidate << "\" against \"" << c.current << '"';
    }
}

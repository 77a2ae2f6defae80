/*
 * Checks the bank of embedded pictures and its brightness and contrast adjustment, first as plain
 * functions and then through the bank's own thread. The static functions decodeEmbeddedImage,
 * adjustImage and adjustImagePixelByPixel serve as the reference that every bank picture is
 * compared against. setAdjustment with a null callable finishes its pass before returning; with a
 * callable the pass runs on the bank, which is itself a juce::Thread, and the callable is called
 * there when the pass ends. makeWindowCompletion wraps a callable so it runs only while its window
 * still exists and while the message lock is held, and the last tests check that queued requests,
 * closed windows and destroying the bank mid-callback behave.
 */
#include "ui/images/SharedData.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    // One row per embedded picture: the picture's table index, its full pixel size, how many
    // frames are stacked vertically in it, and whether it carries an alpha channel.
    struct ExpectedPicture { int index; int width; int height; int frames; bool alpha; };

    // Frame strips are one picture whose height is an exact multiple of the frame count, for
    // example 22704 / 129 = 176 rows per frame for index 2; index 0 is the only opaque picture.
    const ExpectedPicture expectedPictures[] = {
        { 0, 2000, 660, 1, false },
        { 1, 356, 3960, 11, true },
        { 2, 182, 22704, 129, true },
        { 3, 158, 20382, 129, true },
        { 4, 98, 12642, 129, true },
        { 5, 78, 44, 1, true },  { 6, 78, 44, 1, true },
        { 7, 40, 40, 1, true },  { 8, 40, 40, 1, true },
        { 9, 40, 40, 1, true },  { 10, 40, 40, 1, true },
        { 11, 24, 24, 1, true }, { 12, 24, 24, 1, true }, { 13, 24, 24, 1, true }, { 14, 24, 24, 1, true },
    };

    // Builds a 1 x 1 opaque image so a single grey level can be pushed through an adjustment and
    // read back; it is left uncleared because its one pixel is written straight away.
    juce::Image oneRgbPixel (int r, int g, int b)
    {
        juce::Image image (juce::Image::RGB, 1, 1, false, juce::SoftwareImageType());
        image.setPixelAt (0, 0, juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b));
        return image;
    }

    // Every alpha value with a spread of colours, so the premultiplied round trip is covered.
    juce::Image everyAlpha()
    {
        // Column x holds alpha x, so all 256 alpha values appear in every row, while the colour
        // changes from row to row; the red channel peaks at 63 * 4 = 252 and the green channel
        // bottoms out at 255 - 189 = 66, so neither wraps.
        juce::Image image (juce::Image::ARGB, 256, 64, true, juce::SoftwareImageType());
        // The pixels are written through the raw pointer, which stores them without conversion, so
        // each one is premultiplied first to match how JUCE keeps ARGB pixels.
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < 64; ++y)
            for (int a = 0; a < 256; ++a)
            {
                juce::PixelARGB p ((juce::uint8) a, (juce::uint8) (y * 4), (juce::uint8) (255 - y * 3), (juce::uint8) ((a * 7 + y) & 255));
                p.premultiply();
                *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (a, y)) = p;
            }
        return image;
    }

    // A background pass takes seconds, many more under ThreadSanitizer on a busy machine: the
    // tests wait for the pass itself, and this bound only keeps a hang from lasting for ever.
    constexpr int passTimeoutMs = 300000;
}

TEST (SharedData, EmbeddedPicturesHaveTheirSizesFramesAndAlpha)
{
    SharedData bank;
    for (const auto& e : expectedPictures)
    {
        // The trace names the picture that failed, because one loop covers the whole table.
        SCOPED_TRACE (SharedData::getImageName (e.index));
        const auto image = bank.getImage (e.index);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), e.width);
        EXPECT_EQ (image.getHeight(), e.height);
        // A frame count that does not divide the height would leave a partial frame at the end of
        // the strip.
        EXPECT_EQ (image.getHeight() % e.frames, 0);
        EXPECT_EQ (image.hasAlphaChannel(), e.alpha);

        // Pictures with alpha are transparent in their top-left corner: only the art is opaque.
        if (e.alpha)
        {
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        }
    }
}

TEST (SharedData, MembersAreTheEmbeddedPicturesInTableOrder)
{
    SharedData bank;
    // Pins each named member to its table index, so a shifted table or a swapped member fails
    // here; the four screws end at index 14.
    EXPECT_TRUE (uitest::samePixels (bank.background, SharedData::decodeEmbeddedImage (0)));
    EXPECT_TRUE (uitest::samePixels (bank.smallKnobStrip, SharedData::decodeEmbeddedImage (4)));
    EXPECT_TRUE (uitest::samePixels (bank.syncOffImage, SharedData::decodeEmbeddedImage (10)));
    EXPECT_TRUE (uitest::samePixels (bank.screws[3], SharedData::decodeEmbeddedImage (14)));
    // Guards against every screw slot being filled from the same picture.
    EXPECT_FALSE (uitest::samePixels (bank.screws[0], bank.screws[1]));
}

TEST (SharedData, AdjustmentFollowsTheWorkedExamples)
{
    // Contrast 0.5 scales the distance from mid grey 128 by 1.4822 and contrast -0.5 scales it by
    // 0.6738.
    EXPECT_NEAR (SharedData::contrastFactor (0.5f), 1.4822f, 1.0e-4f);
    EXPECT_NEAR (SharedData::contrastFactor (-0.5f), 0.6738f, 1.0e-4f);

    struct Case { float brightness, contrast; int in, out; };
    // Worked cases: (200 - 128) x 1.4822 + 128 = 234.7 gives 234, and (10 - 128) x 1.4822 + 128 is
    // negative and clamps to 0; brightness 0.5 moves 100 up to 164, 250 clamps at 255, and
    // brightness -0.5 takes 30 below zero, so it clamps to 0.
    const Case cases[] = {
        { 0.0f, 0.5f, 200, 234 }, { 0.0f, 0.5f, 10, 0 },
        { 0.5f, 0.0f, 100, 164 }, { 0.5f, 0.0f, 250, 255 },
        { -0.5f, 0.0f, 30, 0 },   { 0.0f, -0.5f, 0, 41 },   // (0 - 128) x 0.6738 + 128 = 41.75, truncated
    };

    for (const auto& c : cases)
    {
        // The fast path and the plain per-pixel walk must both give the same worked results.
        for (auto adjust : { &SharedData::adjustImage, &SharedData::adjustImagePixelByPixel })
        {
            // Grey input goes in, so only red and blue are compared; green would show the same
            // thing.
            const auto out = adjust (oneRgbPixel (c.in, c.in, c.in), c.brightness, c.contrast).getPixelAt (0, 0);
            EXPECT_EQ (out.getRed(), c.out) << "in " << c.in << " b " << c.brightness << " c " << c.contrast;
            EXPECT_EQ (out.getBlue(), c.out);
        }
    }
}

TEST (SharedData, AdjustmentKeepsAlphaAndLeavesTheSourceAlone)
{
    const auto source = everyAlpha();
    // The copy is taken before the adjustment, so a change written into the source's shared pixel
    // data would show up as a difference.
    const auto before = source.createCopy();
    const auto adjusted = SharedData::adjustImage (source, 0.5f, 0.5f);

    EXPECT_TRUE (uitest::samePixels (source, before));
    // Row 10 holds every alpha value, and the adjustment must give each one back unchanged,
    // including the premultiplied extremes.
    for (int a = 0; a < 256; ++a)
        ASSERT_EQ (adjusted.getPixelAt (a, 10).getAlpha(), a);

    // A fully transparent pixel stays transparent, whatever the brightness.
    EXPECT_EQ (adjusted.getPixelAt (0, 33).getARGB(), 0u);
}

TEST (SharedData, FastPathGivesThePlainWalksPixels)
{
    const std::pair<float, float> settings[] = { { 0.5f, 0.5f }, { -0.3f, 0.2f }, { 0.1f, -0.5f } };

    // Each setting is run on a fresh synthetic image, so the two paths never share input that
    // either one could have changed.
    for (auto [b, c] : settings)
        EXPECT_TRUE (uitest::samePixels (SharedData::adjustImage (everyAlpha(), b, c),
                                         SharedData::adjustImagePixelByPixel (everyAlpha(), b, c)));

    for (int i = 0; i < SharedData::numImages; ++i)
    {
        SCOPED_TRACE (SharedData::getImageName (i));
        const auto image = SharedData::decodeEmbeddedImage (i);
        // The three settings rotate across the embedded pictures, so each picture is checked with
        // one of them and all three settings are used.
        const auto [b, c] = settings[(size_t) i % 3];
        EXPECT_TRUE (uitest::samePixels (SharedData::adjustImage (image, b, c),
                                         SharedData::adjustImagePixelByPixel (image, b, c)));
    }
}

TEST (SharedDataThreads, SynchronousPassAdjustsEveryPictureAndZeroRestoresThem)
{
    SharedData bank;
    // With no callable the pass finishes inside this call, so the counter already reads 1 on the
    // next line.
    bank.setAdjustment (-0.25f, 0.3f, nullptr);

    EXPECT_EQ (bank.passesCompleted.load(), 1);
    for (int i = 0; i < SharedData::numImages; ++i)
        EXPECT_TRUE (uitest::samePixels (bank.getImage (i),
                                         SharedData::adjustImage (SharedData::decodeEmbeddedImage (i), -0.25f, 0.3f)))
            << SharedData::getImageName (i);

    // Values are absolute: zero brings back the embedded pictures.
    bank.setAdjustment (0.0f, 0.0f, nullptr);
    for (int i = 0; i < SharedData::numImages; ++i)
        EXPECT_TRUE (uitest::samePixels (bank.getImage (i), SharedData::decodeEmbeddedImage (i)));
}

TEST (SharedDataThreads, BackgroundPassRunsOnTheBanksThreadAndThenCallsBack)
{
    SharedData bank;
    juce::WaitableEvent done;
    std::atomic<bool> onBankThread { false };

    // The callable records which thread it runs on, and comparing against &bank only works because
    // the bank is the thread.
    bank.setAdjustment (0.2f, 0.0f, [&]
    {
        onBankThread = juce::Thread::getCurrentThread() == &bank;
        done.signal();
    });

    // The wait is bounded, so a pass that never ends fails this test instead of hanging it.
    ASSERT_TRUE (done.wait (passTimeoutMs));
    EXPECT_TRUE (onBankThread.load());
    EXPECT_TRUE (uitest::samePixels (bank.getImage (0),
                                     SharedData::adjustImage (SharedData::decodeEmbeddedImage (0), 0.2f, 0.0f)));
    EXPECT_TRUE (bank.getImage (14).isValid());
}

TEST (SharedDataThreads, RequestDuringAPassIsNotLostAndEveryCallerIsToldInTurn)
{
    SharedData bank;
    juce::WaitableEvent done;
    std::atomic<int> firstCalls { 0 }, secondCalls { 0 }, secondSawFirst { 0 };

    // The second request arrives while the first pass is probably still running; the test expects
    // neither request to be dropped.
    bank.setAdjustment (0.4f, 0.4f, [&] { ++firstCalls; });
    // secondSawFirst captures the first callable's count at the moment the second one runs, which
    // checks that the callables run in the order they were asked for.
    bank.setAdjustment (-0.1f, 0.0f, [&] { secondSawFirst = firstCalls.load(); ++secondCalls; done.signal(); });

    ASSERT_TRUE (done.wait (passTimeoutMs));
    // The callable signals before the thread has finished, so stopping with timeout -1 waits
    // without limit for the thread to exit before any counts or pixels are read.
    bank.stopThread (-1);   // wait for the thread to finish whatever it still does

    // Both callers hear of the end, once each and in the order they asked; every picture ends at
    // the newer values.
    EXPECT_EQ (firstCalls.load(), 1);
    EXPECT_EQ (secondCalls.load(), 1);
    EXPECT_EQ (secondSawFirst.load(), 1);
    for (int i = 0; i < SharedData::numImages; ++i)
        EXPECT_TRUE (uitest::samePixels (bank.getImage (i),
                                         SharedData::adjustImage (SharedData::decodeEmbeddedImage (i), -0.1f, 0.0f)))
            << SharedData::getImageName (i);
}

TEST (SharedDataThreads, WindowCompletionRebuildsUnderTheMessageLock)
{
    SharedData bank;
    juce::Component window;
    std::atomic<bool> rebuilt { false }, locked { false };

    // The rebuild callable is expected to run on the bank's thread while that thread holds the
    // message lock, not on the message thread itself.
    bank.setAdjustment (0.1f, 0.1f, bank.makeWindowCompletion (window, [&]
    {
        locked = juce::MessageManager::existsAndIsLockedByCurrentThread()
                 && ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        rebuilt = true;
    }));

    // The message loop has to be pumped here, because the lock can only be granted while the
    // message thread keeps running.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return rebuilt.load(); }, passTimeoutMs));
    EXPECT_TRUE (locked.load());
}

TEST (SharedDataThreads, TwoWindowsAskingDuringOnePassAreBothRebuiltAndAClosedOneIsNot)
{
    SharedData bank;
    juce::Component first, second;
    auto third = std::make_unique<juce::Component>();
    std::atomic<int> firstRebuilds { 0 }, secondRebuilds { 0 }, thirdRebuilds { 0 };

    // All three ask before the first pass can end; the third window closes before it does.
    bank.setAdjustment (0.2f, 0.0f, bank.makeWindowCompletion (first, [&] { ++firstRebuilds; }));
    // The third window is destroyed before the pass can end, so its completion must find the
    // window gone and skip its rebuild.
    bank.setAdjustment (0.3f, 0.0f, bank.makeWindowCompletion (*third, [&] { ++thirdRebuilds; }));
    bank.setAdjustment (0.1f, 0.0f, bank.makeWindowCompletion (second, [&] { ++secondRebuilds; }));
    third.reset();

    ASSERT_TRUE (uitest::pumpUntil ([&] { return firstRebuilds.load() == 1 && secondRebuilds.load() == 1; }, passTimeoutMs));
    // The second pump waits until the thread has exited, so no late callable can still change a
    // counter after the checks below.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return ! bank.isThreadRunning(); }, passTimeoutMs));
    EXPECT_EQ (firstRebuilds.load(), 1);
    EXPECT_EQ (secondRebuilds.load(), 1);
    EXPECT_EQ (thirdRebuilds.load(), 0);
    // The last request, 0.1, must be the one left standing after all three.
    EXPECT_TRUE (uitest::samePixels (bank.getImage (0),
                                     SharedData::adjustImage (SharedData::decodeEmbeddedImage (0), 0.1f, 0.0f)));
}

TEST (SharedDataThreads, WindowCompletionDoesNothingOnceTheWindowIsGone)
{
    SharedData bank;
    std::atomic<bool> rebuilt { false };
    {
        auto window = std::make_unique<juce::Component>();
        auto completion = bank.makeWindowCompletion (*window, [&] { rebuilt = true; });
        // The window is destroyed before the request is even made, so the completion already
        // refers to a window that no longer exists when it is handed over.
        window.reset();
        bank.setAdjustment (0.1f, 0.0f, std::move (completion));
    }

    // Pump until the thread has left: its callable got the lock and found the window gone.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return bank.passesCompleted.load() == 1 && ! bank.isThreadRunning(); }, passTimeoutMs));
    EXPECT_FALSE (rebuilt.load());
}

TEST (SharedDataThreads, DestroyingTheBankOnTheMessageThreadDuringACallbackDoesNotDeadlock)
{
    auto bank = std::make_unique<SharedData>();
    juce::Component window;
    std::atomic<bool> rebuilt { false };

    bank->setAdjustment (0.3f, 0.0f, bank->makeWindowCompletion (window, [&] { rebuilt = true; }));

    // The pass ends and its callable waits for the message thread, which does not pump here.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) passTimeoutMs;
    // The loop polls without pumping messages, so the completion that was handed over is still
    // waiting for the message lock when the bank is destroyed.
    while (bank->passesCompleted.load() == 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (2);
    ASSERT_EQ (bank->passesCompleted.load(), 1);

    // Destruction happens on the message thread while the completion waits for that same thread,
    // and the test expects the bank's destructor to return instead of deadlocking.
    bank.reset();   // returns: the waiting callable gives up
    EXPECT_FALSE (rebuilt.load());
}

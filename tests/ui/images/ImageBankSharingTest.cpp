#include "processor/Tarnwell.h"
#include "ui/lookandfeel/KorvoLookAndFeel.h"
#include "ui/images/SharedData.h"
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

TEST (ImageBankSharingThreads, ProcessorsShareOneBankAndTheNextOneDecodesAnew)
{
    std::weak_ptr<SharedData> first;
    {
        auto a = std::make_unique<Tarnwell>();
        auto b = std::make_unique<Tarnwell>();
        ASSERT_NE (a->sharedData, nullptr);
        EXPECT_EQ (a->sharedData, b->sharedData);
        EXPECT_NE (a->lookAndFeel, nullptr);
        EXPECT_NE (a->lookAndFeel, b->lookAndFeel);
        first = a->sharedData;

        // With brightness and contrast at 0 nothing was adjusted at construction.
        EXPECT_EQ (a->sharedData->passesCompleted.load(), 0);

        a.reset();
        EXPECT_FALSE (first.expired());   // b still holds it
    }
    EXPECT_TRUE (first.expired());

    Tarnwell c;
    ASSERT_NE (c.sharedData, nullptr);
    EXPECT_TRUE (uitest::samePixels (c.sharedData->background, SharedData::decodeEmbeddedImage (0)));
}

// Run under ThreadSanitizer in CI: the bank's thread rebuilds while another processor is
// constructed, a third thread asks for a rebuild at once, and the message thread reads.
TEST (ImageBankSharingThreads, RebuildOnTheBanksThreadWhileAnotherProcessorConstructs)
{
    auto first = std::make_unique<Tarnwell>();
    auto bank = first->sharedData;
    juce::WaitableEvent done;

    bank->setAdjustment (0.25f, -0.2f, [&done] { done.signal(); });

    std::unique_ptr<Tarnwell> second;
    std::thread constructing ([&second] { second = std::make_unique<Tarnwell>(); });
    std::thread synchronous ([bank] { bank->setAdjustment (0.25f, -0.2f, nullptr); });

    int validReads = 0;
    while (! done.wait (1))
        for (const auto& image : bank->getImages())
            validReads += image.isValid() ? 1 : 0;

    constructing.join();
    synchronous.join();
    EXPECT_GT (validReads, 0);

    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->sharedData, bank);

    // Both passes used the same values: whichever published last, every picture shows them.
    bank->stopThread (-1);
    for (int i = 0; i < SharedData::numImages; ++i)
        EXPECT_TRUE (uitest::samePixels (bank->getImage (i),
                                         SharedData::adjustImage (SharedData::decodeEmbeddedImage (i), 0.25f, -0.2f)))
            << SharedData::getImageName (i);
}

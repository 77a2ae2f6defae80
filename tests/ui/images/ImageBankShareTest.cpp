#include "ui/images/ImageBankShare.h"

#include <gtest/gtest.h>

#include <thread>

// The first processor's decode is held up at will; the second one must get its bank meanwhile.
// Were the lock held over the decode, the second would wait until the first is let go.
TEST (ImageBankShare, ASecondProcessorGetsABankWhileTheFirstIsStillDecoding)
{
    ImageBankShare share;
    juce::WaitableEvent firstIsDecoding, letTheFirstFinish, secondHasABank;
    std::shared_ptr<SharedData> firstGot, secondGot;
    std::weak_ptr<SharedData> firstMade;

    std::thread first ([&]
    {
        firstGot = share.get ([&]
        {
            firstIsDecoding.signal();
            letTheFirstFinish.wait();
            auto made = std::make_shared<SharedData>();
            firstMade = made;
            return made;
        });
    });

    firstIsDecoding.wait();
    std::thread second ([&]
    {
        secondGot = share.get();
        secondHasABank.signal();
    });

    // A bound only so that a regression fails instead of hanging the run.
    const bool secondWasServedMeanwhile = secondHasABank.wait (60000);
    letTheFirstFinish.signal();
    first.join();
    second.join();

    EXPECT_TRUE (secondWasServedMeanwhile);
    ASSERT_NE (secondGot, nullptr);
    EXPECT_TRUE (secondGot->background.isValid());

    // One bank for both: the one finished first; the other decode was dropped.
    EXPECT_EQ (firstGot, secondGot);
    EXPECT_TRUE (firstMade.expired());
    EXPECT_EQ (share.get ([] { return std::shared_ptr<SharedData>(); }), secondGot);
}

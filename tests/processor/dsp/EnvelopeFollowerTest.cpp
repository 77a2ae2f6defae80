/*
 * Tests EnvelopeFollower, which tracks the rectified level of its input with separate attack and
 * release coefficients and multiplies that level by an amount that ramps linearly to each new
 * setting. Each coefficient is 0.01 raised to one over the time in samples, so the level covers
 * 99% of a step in exactly that time. setAttackRelease also retargets the amount, which is why the
 * helper calls it twice to hold the amount still.
 */
#include "processor/dsp/EnvelopeFollower.h"

#include <gtest/gtest.h>

namespace
{
/** Sets the times with the amount standing at the given value: a second call with the same
    amount ramps from the first call's target to itself, that is, not at all. */
void standAt (EnvelopeFollower& follower, int rate, double attackMs, double releaseMs, double amount)
{
    follower.setAttackRelease (rate, attackMs, releaseMs, amount);
    follower.setAttackRelease (rate, attackMs, releaseMs, amount);
}
} // namespace

TEST (EnvelopeFollower, ConstructionLeavesFiveAndHundredMillisecondsAt44100)
{
    EnvelopeFollower follower;
    EXPECT_EQ (follower.getAttackMs(), 5.0);
    EXPECT_EQ (follower.getReleaseMs(), 100.0);
    EXPECT_DOUBLE_EQ (follower.getAttackCoefficient(), std::pow (0.01, 1.0 / (44100.0 * 5.0 * 0.001)));
    EXPECT_DOUBLE_EQ (follower.getReleaseCoefficient(), std::pow (0.01, 1.0 / (44100.0 * 100.0 * 0.001)));
    // 44 steps is the 1 ms amount ramp at 44.1 kHz, starting from 0.01 toward 1.
    EXPECT_EQ (follower.getAmount().stepsToTarget, 44);
    EXPECT_EQ (follower.getAmount().target, 1.0f);
    EXPECT_EQ (follower.getAmount().current, 0.01f);
}

TEST (EnvelopeFollower, ZeroTimesFollowTheInputAtOnce)
{
    EnvelopeFollower follower;
    standAt (follower, 48000, 0.0, 0.0, 1.0);

    // 0.01 ms is under half a sample: what is left of the old state is below 1e-4.
    EXPECT_EQ (follower.getAttackMs(), 0.01);
    EXPECT_LT (follower.getAttackCoefficient(), 1.0e-4);
    EXPECT_NEAR (follower.process (0.8f), 0.8f, 1.0e-4f);
    EXPECT_NEAR (follower.process (-0.3f), 0.3f, 1.0e-4f);
    EXPECT_NEAR (follower.process (0.0f), 0.0f, 1.0e-4f);
}

TEST (EnvelopeFollower, ReleaseReachesOnePercentAfterItsTime)
{
    EnvelopeFollower follower;
    standAt (follower, 44100, 0.0, 1000.0, 1.0);
    follower.process (1.0f);
    const double peak = follower.getLevel();

    // 44100 samples is the whole 1000 ms release at this rate, so the level should fall to 0.01 of
    // its peak.
    for (int i = 0; i < 44100; ++i)
        follower.process (0.0f);

    EXPECT_NEAR (follower.getLevel() / peak, 0.01, 1.0e-6);
}

TEST (EnvelopeFollower, AttackFollowsAStepToOnePercentAfterItsTime)
{
    EnvelopeFollower follower;
    follower.setAttackRelease (48000, 10.0, 500.0, 1.0);

    // 480 samples at 48 kHz is the 10 ms attack, so from a level of 0 the step reaches 1 - 0.01 =
    // 0.99.
    for (int i = 0; i < 480; ++i)
        follower.process (1.0f);

    EXPECT_NEAR (follower.getLevel(), 0.99, 1.0e-6);
}

TEST (EnvelopeFollower, AmountRampsLinearlyThroughZeroOverOneMillisecond)
{
    EnvelopeFollower follower;
    standAt (follower, 48000, 0.0, 0.0, 0.5);
    // With zero times the level sits at 1, so the output is the amount itself, dropping 1/48 per
    // sample from 0.5 to -0.5 over 1 ms.
    follower.setAmount (-0.5);

    float previous = 0.5f;

    for (int i = 1; i <= 48; ++i)
    {
        const float v = follower.process (1.0f);
        EXPECT_NEAR (v, 0.5f - (float) i / 48.0f, 1.0e-4f) << i;
        EXPECT_LT (v, previous);
        previous = v;
    }

    // After the 48th step the ramp has ended and the output holds exactly at the target.
    EXPECT_EQ (follower.process (1.0f), -0.5f);
}

TEST (EnvelopeFollower, ResettingTheTimesKeepsTheAmountWhereItStands)
{
    EnvelopeFollower follower;
    standAt (follower, 48000, 5.0, 50.0, -0.25);
    // A third call with the same amount starts no new ramp: countdown stays at -1 and the output
    // is the level times exactly -0.25.
    follower.setAttackRelease (48000, 5.0, 50.0, -0.25);

    EXPECT_EQ (follower.getAmount().countdown, -1);
    EXPECT_EQ (follower.process (2.0f) / (float) follower.getLevel(), -0.25f);
}

#include "engine/voice/ZefCaptureBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
/** A buffer whose DC blocker passes samples unchanged (coefficient 1: y
    follows x exactly while the steps are exact), so a test can name the
    samples it expects. */
struct Transparent : ZefCaptureBuffer
{
    Transparent() { dcCoefficient = 1.0f; }
};

/** Sample n of a square wave that rises at n = period / 2 + k period, with
    a slope that tells the samples apart. */
float square(int n, int period)
{
    const float sign = (n / (period / 2)) % 2 == 0 ? -1.0f : 1.0f;
    return sign * (1.0f + static_cast<float>(n) / 1024.0f);
}
} // namespace

TEST(ZefCaptureBuffer, BlocksDcAndRecordsRisingZeroCrossings)
{
    ZefCaptureBuffer buffer;
    buffer.setSampleRate(48000.0f);
    EXPECT_FLOAT_EQ(buffer.dcCoefficient, 1.0f - 16.0f / 48000.0f);

    // A constant input decays away; a square wave triggers on each rise.
    for (int n = 0; n < 48000; ++n)
        buffer.push(0.5f);
    buffer.publish();
    EXPECT_LT(std::abs(buffer.previousOutput), 1e-6f);
    EXPECT_EQ(buffer.sampleCount(), 32768);
    EXPECT_EQ(buffer.writeIndex(), 48000 & ZefCaptureBuffer::indexMask);

    int triggers = 0, lastTrigger = buffer.triggerIndex();
    for (int n = 0; n < 400; ++n)
    {
        buffer.push((n / 50) % 2 == 0 ? -0.5f : 0.5f);
        buffer.publish();
        if (buffer.triggerIndex() != lastTrigger)
        {
            ++triggers;
            lastTrigger = buffer.triggerIndex();
            EXPECT_EQ((n % 100), 50) << n;
        }
    }
    EXPECT_EQ(triggers, 4);
    EXPECT_EQ(buffer.displayTriggerIndex(), buffer.triggerIndex());
}

TEST(ZefCaptureBuffer, SweepsEndAtTheLastCrossingOfTheDisplayTrigger)
{
    Transparent buffer, other;
    std::vector<float> out(500);
    EXPECT_EQ(buffer.copySweep(out.data(), 100).count, 0);
    EXPECT_EQ(buffer.copyNewest(out.data(), 100), 0);

    // buffer rises at 50 and 150, other at 100 and 200; 230 samples each.
    for (int n = 0; n < 230; ++n)
    {
        buffer.push(square(n, 100));
        other.push(square(n + 50, 100));
    }
    EXPECT_EQ(buffer.sampleCount(), 0); // nothing published yet
    buffer.publish();
    other.publish();

    struct Case
    {
        const char* what;
        const ZefCaptureBuffer* trigger;
        int maxCount;
        int count, last;
        bool endsAtTrigger;
    };
    const Case cases[] = {
        {"own crossing among the newest", nullptr, 100, 100, 150, true},
        {"own crossing too old: the newest", nullptr, 60, 60, 229, false},
        {"the trigger source's crossing", &other, 100, 100, 200, true},
        {"more than was written", &other, 500, 201, 200, true},
    };
    for (const auto& c : cases)
    {
        buffer.triggerSource = c.trigger;
        const auto sweep = buffer.copySweep(out.data(), c.maxCount);
        ASSERT_EQ(sweep.count, c.count) << c.what;
        EXPECT_EQ(sweep.endsAtTrigger, c.endsAtTrigger) << c.what;
        for (int k = 0; k < sweep.count; ++k)
            ASSERT_EQ(out[static_cast<size_t>(k)], square(c.last - sweep.count + 1 + k, 100)) << c.what << k;
    }

    EXPECT_EQ(buffer.copyNewest(out.data(), 10), 10);
    EXPECT_EQ(out[9], square(229, 100));
    EXPECT_EQ(buffer.copyNewest(nullptr, 10), 0);
    EXPECT_EQ(buffer.copyNewest(out.data(), 0), 0);
}

TEST(ZefCaptureBuffer, CopiesReachBackAtMostOneRing)
{
    Transparent buffer;
    const int total = ZefCaptureBuffer::size + 7232;
    for (int n = 0; n < total; ++n)
        buffer.push(static_cast<float>(n % 4096));
    buffer.publish();
    std::vector<float> out(ZefCaptureBuffer::size + 100);
    // The places the writer's next run would overwrite are left out.
    constexpr int history = ZefCaptureBuffer::size - ZefCaptureBuffer::publishInterval;
    ASSERT_EQ(buffer.copyNewest(out.data(), static_cast<int>(out.size())), history);
    for (int k = 0; k < history; ++k)
        ASSERT_EQ(out[static_cast<size_t>(k)], static_cast<float>((total - history + k) % 4096)) << k;
    EXPECT_EQ(buffer.sampleCount(), ZefCaptureBuffer::size);
}

TEST(ZefCaptureBufferThreads, CopiesTakenWhileTheVoiceWritesAreUnbroken)
{
    // The writer feeds a counting signal; every copy a reader takes meanwhile
    // must be one unbroken run of it.
    Transparent buffer;
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            for (int n = 0; !stop.load(); ++n)
            {
                buffer.push(static_cast<float>(n % 8192));
                if (n % 16 == 15) // as the voice does
                    buffer.publish();
            }
        });

    std::vector<float> out(4096);
    int copies = 0, breaks = 0;
    while (copies < 3000)
    {
        const int count =
            copies % 2 == 0 ? buffer.copyNewest(out.data(), 4096) : buffer.copySweep(out.data(), 4096).count;
        if (count < 2)
            continue;
        ++copies;
        for (int k = 1; k < count; ++k)
        {
            const float step = out[static_cast<size_t>(k)] - out[static_cast<size_t>(k - 1)];
            breaks += step == 1.0f || step == -8191.0f ? 0 : 1;
        }
    }
    stop = true;
    writer.join();
    EXPECT_EQ(breaks, 0);
}

TEST(ZefCaptureBuffer, ACopyOfOneBufferCanBeMatchedInAnotherFedInStep)
{
    Transparent display, linked;
    const auto feed = [&](int from, int to)
    {
        for (int n = from; n < to; ++n)
        {
            display.push(static_cast<float>(n));
            linked.push(static_cast<float>(-n));
        }
        display.publish();
        linked.publish();
    };
    feed(0, 300);
    std::vector<float> a(100), b(100);
    std::uint64_t end = 0;
    ASSERT_EQ(display.copyNewest(a.data(), 100, end), 100);
    EXPECT_EQ(end, 300u);
    EXPECT_EQ(a[99], 299.0f);

    // The other buffer went on meanwhile: the matched copy still ends there.
    feed(300, 340);
    ASSERT_EQ(linked.copyEndingAtCount(b.data(), 100, end), 100);
    for (size_t k = 0; k < 100; ++k)
        ASSERT_EQ(b[k], -a[k]) << k;
    EXPECT_EQ(linked.copyEndingAtCount(b.data(), 100, 40), 40) << "fewer samples before the end than asked";

    EXPECT_EQ(linked.copyEndingAtCount(b.data(), 100, 341), 0) << "not published yet";
    EXPECT_EQ(linked.copyEndingAtCount(b.data(), 100, 0), 0);
    feed(340, 340 + ZefCaptureBuffer::size);
    EXPECT_EQ(linked.copyEndingAtCount(b.data(), 100, end), 0) << "overwritten since";
}

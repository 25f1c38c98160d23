/*
 * Checks a ring buffer that drops its oldest items once full, and a strip chart whose channels are
 * bounded in the same way and whose time window follows the newest point. Index 0 is the oldest
 * item kept.
 */
#include "controls/RingBuffer.h"
#include "controls/StripChart.h"

#include <gtest/gtest.h>

using controls::RingBuffer;
using controls::StripChart;

TEST(RingBuffer, KeepsTheNewestItemsOldestFirstOnceFull)
{
    RingBuffer<int> ring(3);
    // Seven items into three places: 1 to 4 fall out, so index 0 holds 5.
    for (int i = 1; i <= 7; ++i)
        ring.push(i);
    ASSERT_EQ(ring.size(), 3u);
    EXPECT_EQ(ring.at(0), 5);
    EXPECT_EQ(ring.at(1), 6);
    EXPECT_EQ(ring.at(2), 7);
    EXPECT_EQ(ring.newest(), 7);

    ring.clear();
    EXPECT_TRUE(ring.isEmpty());
    ring.push(9);
    EXPECT_EQ(ring.at(0), 9);

    ring.setCapacity(0); // never below one
    EXPECT_EQ(ring.capacity(), 1u);
    EXPECT_TRUE(ring.isEmpty());
}

TEST(StripChart, ChannelsKeepAtMostTheirCapacity)
{
    StripChart chart;
    chart.setCapacity(10);
    const int pi = chart.addChannel("PI Output", Qt::red);
    const int freq = chart.addChannel("Output Freq.", Qt::blue);
    // The last ten of 25 points remain, i from 15 to 24: the oldest PI value is 15 and the newest
    // frequency is 2 * 24 = 48.
    for (int i = 0; i < 25; ++i) {
        chart.addPoint(pi, 1000 + i * 50, i);
        chart.addPoint(freq, 1000 + i * 50, 2 * i);
    }
    ASSERT_EQ(chart.channelData(pi).size(), 10u);
    EXPECT_EQ(chart.channelData(pi).at(0).value, 15.0);
    EXPECT_EQ(chart.channelData(freq).newest().value, 48.0);

    chart.addPoint(7, 5000, 1.0);           // unknown channel
    chart.addPoint(pi, 5000, std::nan("")); // not a number
    EXPECT_EQ(chart.channelData(pi).newest().value, 24.0);
    EXPECT_TRUE(chart.channelData(7).isEmpty());

    chart.clearData();
    EXPECT_TRUE(chart.channelData(pi).isEmpty());
    EXPECT_EQ(chart.channelCount(), 2);
}

TEST(StripChart, ScrollsSoTheNewestPointSitsAtTheRightEdge)
{
    StripChart chart;
    const int channel = chart.addChannel("PI Output", Qt::red);
    const qint64 start = 1'700'000'000'000;
    chart.setTimeWindow(start);
    EXPECT_EQ(chart.visibleEndMs(), start + 20000);

    chart.addPoint(channel, start + 5000, 1.0); // inside: no scroll
    EXPECT_EQ(chart.visibleStartMs(), start);
    // Past the end at 20000, so the window moves without changing its length: 26000 - 20000 =
    // 6000.
    chart.addPoint(channel, start + 26000, 1.0);
    EXPECT_EQ(chart.visibleEndMs(), start + 26000);
    EXPECT_EQ(chart.visibleStartMs(), start + 6000);
}

/*
 * Checks a channel that carries values from many senders to one receiver, with an optional
 * notifier to wake the receiving side. A send returns nothing when the value was queued and hands
 * the value back when the receiver is gone, so EXPECT_FALSE on a send means success. The end of a
 * channel is tested from both sides: by dropping the last sender, and by destroying or replacing
 * the receiver.
 */
#include "net/channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vc::net {
namespace {

TEST(Channel, DeliversInOrderFromManySenders) {
    auto [tx, rx] = Channel<int>::make();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([sender = tx, t]() mutable {
            // The value carries its sender: 2345 is value 345 of sender 2.
            for (int i = 0; i < 1000; ++i) EXPECT_FALSE(sender.send(t * 1000 + i));
        });
    }
    // Joined before reading, so an empty queue below means that everything was read and not that a
    // sender is slow.
    for (auto& thread : threads) thread.join();
    std::vector<int> last(4, -1);
    int count = 0;
    while (auto v = rx.try_receive()) {
        const int t = *v / 1000;
        EXPECT_GT(*v % 1000, last[t]) << "each sender's values stay in order";
        last[t] = *v % 1000;
        ++count;
    }
    EXPECT_EQ(count, 4000);
}

TEST(Channel, ReceiveEndsWhenEverySenderIsGone) {
    auto [tx, rx] = Channel<std::string>::make();
    // The only sender moves into the thread and is gone once that ends; a copy left here would
    // keep the second receive() waiting forever.
    std::thread worker([sender = std::move(tx)]() mutable { sender.send("last"); });
    EXPECT_EQ(rx.receive(), "last");
    worker.join();
    EXPECT_EQ(rx.receive(), std::nullopt);
    EXPECT_TRUE(rx.disconnected());
}

TEST(Channel, SendHandsTheValueBackOnceTheReceiverIsGone) {
    auto pair = Channel<std::string>::make();
    auto sender = pair.first;
    { auto receiver = std::move(pair.second); }
    EXPECT_EQ(sender.send("kept"), "kept");
}

TEST(Channel, ASendOntoAnEmptyQueueCallsTheNotifierAfterQueueing) {
    static std::atomic<int> notified{0};
    static Channel<int>::Receiver* seen_by = nullptr;
    static int queued_when_notified = 0;
    notified = 0;
    auto [tx, rx] = Channel<int>::make([] {
        ++notified;
        // The notifier takes the value itself from within send(), so send() must not hold a lock
        // that try_receive() needs while calling it.
        if (seen_by != nullptr && seen_by->try_receive()) ++queued_when_notified;
    });
    seen_by = &rx;
    EXPECT_FALSE(tx.send(1));
    EXPECT_FALSE(tx.send(2));
    EXPECT_EQ(notified, 2) << "the notifier took each value, so each send found the queue empty";
    EXPECT_EQ(queued_when_notified, 2) << "the value is queued before the receiver is told";

    // A burst wakes the receiver once; what it leaves waiting is its own to come back for.
    seen_by = nullptr;
    // Only the first of the hundred sends finds the queue empty.
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(tx.send(i));
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(rx.try_receive(), 0);
    EXPECT_FALSE(tx.send(100));
    EXPECT_EQ(notified, 3) << "values were still waiting";
    while (rx.try_receive()) {
    }
    EXPECT_FALSE(tx.send(101));
    EXPECT_EQ(notified, 4) << "drained, the next send wakes the receiver again";

    { auto gone = std::move(rx); }
    EXPECT_TRUE(tx.send(3));
    EXPECT_EQ(notified, 4) << "a failed send tells nobody";
}

TEST(Channel, ReplacingAReceiverClosesItsChannel) {
    auto [tx_a, rx_a] = Channel<int>::make();
    auto [tx_b, rx_b] = Channel<int>::make();
    ASSERT_FALSE(tx_b.send(2));
    // The value 2 was queued before the move and has to come along with the receiver.
    rx_a = std::move(rx_b);
    EXPECT_EQ(tx_a.send(1), 1) << "the replaced channel has no receiver any more";
    EXPECT_EQ(rx_a.try_receive(), 2) << "the receiver now reads the other channel";
    EXPECT_FALSE(tx_b.send(3));
    EXPECT_EQ(rx_a.try_receive(), 3);
}

}  // namespace
}  // namespace vc::net

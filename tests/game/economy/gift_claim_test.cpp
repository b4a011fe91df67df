// Claiming the two gifts through the backend client: nothing is sent before a gift is due; a failed answer
// changes nothing; a successful one takes the server's time, the next time, the gold (and the crowns).

#include <optional>
#include <utility>

#include "game/economy/gift_controller.h"
#include "tests/game/profile/profile_fixture.h"

namespace zk {
namespace {

class GiftClaimTest : public testing_support::ProfileFixture {
  protected:
    GiftController* gifts = nullptr;
    // Stays empty until the callback runs, which lets a test tell a claim that never completed
    // from one that completed with failure.
    std::optional<std::pair<bool, int>> completed;

    void SetUp() override {
        ProfileFixture::SetUp();
        user->GetUserFromLocalData();
        gifts = &network->Owner().AddComponent<GiftController>();
        gifts->Init({&time, network, user, nullptr});
    }
    auto Completion() {
        // The callback captures the fixture, not local variables, because it may run only when the
        // test answers the request, after the claiming call has returned.
        return [this](bool success, int reward) { completed = std::make_pair(success, reward); };
    }
};

TEST_F(GiftClaimTest, AFreeGiftNotDueSendsNothingAndAFailedClaimChangesNothing) {
    gifts->SetNextFreeGiftTime(deviceUtc + 60);
    gifts->ClaimFreeGift(Completion());
    EXPECT_TRUE(http.pending.empty());
    // A claim made too early does not call the completion at all, not even with false, so a caller
    // must not wait for it.
    EXPECT_FALSE(completed);

    // A gift due at this very second can already be claimed.
    gifts->SetNextFreeGiftTime(deviceUtc);
    user->SetGold(100);
    gifts->ClaimFreeGift(Completion());
    ASSERT_TRUE(PendingIs("claim-free-gift"));
    http.Fail();
    ASSERT_TRUE(completed);
    // A failed request does reach the completion, with no reward. The gift stays claimable, so the
    // player can try again.
    EXPECT_EQ(*completed, std::make_pair(false, 0));
    EXPECT_EQ(user->GetGold(), 100);
    EXPECT_TRUE(gifts->IsFreeGiftClaimable());
}

TEST_F(GiftClaimTest, AClaimedFreeGiftTakesTheServersTimeTheNextTimeAndTheGold) {
    gifts->SetNextFreeGiftTime(deviceUtc);
    gifts->ClaimFreeGift(Completion());
    ASSERT_TRUE(PendingIs("claim-free-gift"));
    const int server = deviceUtc + 1000;  // the device runs late
    // In this answer gold is the new total and rewardedGold the amount of this gift: the user ends
    // with 750, while 250 goes only to the completion.
    AnswerSigned(R"({"salt":"77","success":true,"gold":750,"rewardedGold":250,"currentTime":)" +
                 std::to_string(server) + R"(,"nextFreeGiftTime":)" + std::to_string(server + 3600) + "}");
    ASSERT_TRUE(completed);
    EXPECT_EQ(*completed, std::make_pair(true, 250));
    EXPECT_EQ(user->GetGold(), 750);
    EXPECT_EQ(time.GetServerUTCTimestamp(), server);
    // Against the device's own clock the wait would be 4600 s, so the server time in the answer
    // has to take effect for the count to be right.
    EXPECT_EQ(gifts->GetFreeGiftDeltaTimestamp(), 3600) << "counted in server time";
}

TEST_F(GiftClaimTest, TheCrownGiftNeedsAFullBarAndTakesTheReturnedCrownLevel) {
    // The time is already due, so the unfilled bar is the only thing that can stop the first
    // claim.
    gifts->SetNextCrownGiftTime(deviceUtc);
    gifts->SetCrownLevel(9);
    gifts->ClaimCrownGift(Completion());
    EXPECT_TRUE(http.pending.empty()) << "nine crowns are not enough";

    gifts->SetCrownLevel(10);
    gifts->ClaimCrownGift(Completion());
    ASSERT_TRUE(PendingIs("claim-crown-gift"));
    // The crown level is taken from the answer, which empties the bar, and the next gift is two
    // hours away, so it is no longer available right after the claim.
    AnswerSigned(R"({"salt":"77","success":true,"crownLevel":0,"gold":2000,"rewardedGold":1000,"currentTime":)" +
                 std::to_string(deviceUtc) + R"(,"nextCrownGiftTime":)" + std::to_string(deviceUtc + 7200) + "}");
    ASSERT_TRUE(completed);
    EXPECT_EQ(*completed, std::make_pair(true, 1000));
    EXPECT_EQ(gifts->CrownLevel(), 0);
    EXPECT_EQ(user->GetGold(), 2000);
    EXPECT_FALSE(gifts->IsCrownGiftAvaivable());
}

}  // namespace
}  // namespace zk

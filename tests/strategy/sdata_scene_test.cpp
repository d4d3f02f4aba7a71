// The party and the scene: adding members, rebuilds after moves and battles, the boat.
#include <gtest/gtest.h>

#include "sdfixture.h"

namespace {

class SdataParty : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearWorld();
        sdState.partyCount = 0;
        sdState.onBoat = 0;
    }
    void TearDown() override { sdState.onBoat = 0; }
    SData& sd = gameState();
};

TEST_F(SdataParty, MembersJoinBehindTheOthersUntilFifteen)
{
    ASSERT_EQ(sd.addPartyMember(0, 7, 8), 1);
    ASSERT_EQ(sd.addPartyMember(12, 9, 3), 1);
    EXPECT_EQ(sdState.partyCount, 2);
    const GRole& r = partyRoles[1];
    EXPECT_TRUE(r.isActive());
    EXPECT_EQ(r.getId(), 12);
    EXPECT_EQ(r.getPerson(), 12);
    EXPECT_EQ(r.getKind(), 1);
    EXPECT_EQ(r.getFacing(), 0);
    EXPECT_EQ(r.getX(), 9);
    EXPECT_EQ(r.getY(), 3);
    EXPECT_EQ(r.getPeople(), sd.rolePeople());

    EXPECT_EQ(sd.addPartyMember(12, 1, 1), 0) << "a member joins once";
    for (short o = 20; o < 33; ++o)
        ASSERT_EQ(sd.addPartyMember(o, 1, 1), 1);
    EXPECT_EQ(sdState.partyCount, 15);
    EXPECT_EQ(sd.addPartyMember(40, 1, 1), 0) << "the party holds 15";
    EXPECT_EQ(sdState.partyCount, 15);
    EXPECT_EQ(sd.isInParty(40), 0);
}

TEST_F(SdataParty, AfterABattleThePrisonersAreGoneAndTheLordStillLeads)
{
    for (short o : {0, 4, 5, 6})
        placeOfficer(o, 3, 100, 100);
    addToParty(0, 4, 2, 2);
    addToParty(1, 5, 3, 3);
    addToParty(2, 0, 4, 4);
    addToParty(3, 6, 5, 5);
    sdState.partyCount = 4;
    warParams.capturedCount = 2;
    warParams.captured[0] = 5;
    warParams.captured[1] = 77;

    sd.refreshPartyAfterBattle();
    EXPECT_EQ(sdState.partyCount, 3);
    EXPECT_EQ(partyRoles[0].getId(), 0);
    EXPECT_EQ(partyRoles[0].getX(), 4);
    EXPECT_EQ(partyRoles[1].getId(), 4);
    EXPECT_EQ(partyRoles[2].getId(), 6);
    EXPECT_EQ(partyRoles[2].getY(), 5);
    EXPECT_FALSE(partyRoles[3].isActive());

    // A plain rebuild keeps prisoners of the last battle who still stand with the lead.
    addToParty(3, 5, 3, 3);
    sd.refreshParty();
    EXPECT_EQ(sdState.partyCount, 4);
    EXPECT_EQ(sd.findPartyRole(5), 3);
}

TEST_F(SdataParty, TheBoatCarriesTheLeadOnHisCellAndFacing)
{
    placeOfficer(0, kCityNone, 100, 100);
    placeOfficer(3, kCityNone, 100, 100);
    ASSERT_EQ(sd.addPartyMember(0, 11, 12), 1);
    ASSERT_EQ(sd.addPartyMember(3, 11, 12), 1);
    partyRoles[0].setFacing(3);
    sdState.song = 0;

    sd.setBoat(1);
    EXPECT_EQ(sdState.onBoat, 1);
    EXPECT_EQ(sdState.song, 5);
    EXPECT_EQ(partyRoles[0].getPeople(), sd.boatPeople());
    EXPECT_EQ(partyRoles[0].getId(), 0);
    EXPECT_EQ(partyRoles[0].getFacing(), 3);
    EXPECT_EQ(partyRoles[0].getX(), 11);
    EXPECT_EQ(partyRoles[0].getY(), 12);
    EXPECT_EQ(partyRoles[1].getPeople(), sd.rolePeople()) << "only the lead sails";

    // Every rebuild puts the lead back on the boat.
    sd.refreshParty();
    EXPECT_EQ(partyRoles[0].getPeople(), sd.boatPeople());
    EXPECT_EQ(partyRoles[0].getFacing(), 3);

    sd.setBoat(0);
    EXPECT_EQ(sdState.onBoat, 0);
    EXPECT_EQ(sdState.song, gameScene().getMusic());
    EXPECT_EQ(partyRoles[0].getPeople(), sd.rolePeople());
    EXPECT_EQ(partyRoles[0].getX(), 11);
    EXPECT_EQ(partyRoles[0].getFacing(), 3);
}

TEST_F(SdataParty, TheBoatWithNobodyInThePartyWaitsForTheLead)
{
    sd.setBoat(1);
    EXPECT_EQ(sdState.onBoat, 1);
    EXPECT_FALSE(partyRoles[0].isActive());
}

}  // namespace

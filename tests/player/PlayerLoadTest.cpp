/*
 * Checks how CPlayer turns the keyword text of Data/Player.txt into its start values, sound table,
 * matrices and draws. PlayerFile builds a complete settings text from shared defaults with single
 * values swapped, and the PlayerLoad fixture writes it under a content root and captures console
 * and sound calls. Tests of plain numbers call LoadParams alone, while those that need sounds,
 * meshes or console lines call Load. The file must be written before either call. The PlayerMatrix
 * tests need no file: they set the fields directly and call UpdateWorldMatrix.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/Console.h"
#include "player/Player.h"
#include "player/PlayerWorld.h"
#include "support/RecordingDevice.h"

using namespace playerworld;

namespace {

// Keywords include their opening brace. The map is sorted, so PlayerFile writes them
// alphabetically, not in the order listed here. "Sound{" carries its own "}end" because its list
// closes differently from the other values.
const std::map<std::string, std::string> kDefaults = {
    {"Position{", "0,1,0"},
    {"Rotate{", "0,0,0"},
    {"Size{", "0,0.5,0.4"},
    {"JumpPower{", "0.3"},
    {"Gravity{", "0.02"},
    {"MoovePower{", "0.1"},
    {"MouseAng{", "5"},
    {"WaterPosition{", "0.25 0 0.55"},
    {"WaterState{", "15 60 5"},
    {"WaterMovePower{", "0.5"},
    {"Sound{", "Sound/Land.wav Sound/Shot.wav }end"},
    {"PadLookSpeed{", "4"},
};

// The player file with some values replaced; an empty replacement leaves the keyword out.
std::string PlayerFile(const std::map<std::string, std::string>& changes = {}) {
	// Only keywords present in kDefaults are looked up, so a replacement for an unknown keyword is
	// silently ignored.
	std::string text;
	for (const auto& [keyword, value] : kDefaults) {
		auto it = changes.find(keyword);
		const std::string& v = it == changes.end() ? value : it->second;
		if (v.empty()) continue;
		// Position becomes "Position{ 0,1,0 }", while the sound list gets just a newline, as its
		// value already holds the terminator.
		text += keyword + " " + v + (keyword == "Sound{" ? "\n" : " }\n");
	}
	return text;
}

class PlayerLoad : public testing::Test {
protected:
	// The body and arm meshes must exist on disk before a test calls Load, hence both are written
	// here.
	void SetUp() override {
		m_Root.Write("Xfile/PlayerBase.x", CubeMeshText());
		m_Root.Write("Xfile/PlayerArm.x", CubeMeshText());
		m_World.m_Console.SetCapture(&m_Console);
	}
	// m_Console is declared last and so destroyed first. Detaching it here keeps the console from
	// holding a pointer to a dead string while the other members are destroyed.
	void TearDown() override { m_World.m_Console.SetCapture(nullptr); }

	CContentRoot m_Root;
	// What the player holds in the frames the test runs.
	CFrameInput m_Input;
	CTestServices m_World;
	CRecordingSoundPort m_Sound;
	// Takes m_World and m_Sound in its initializer, so it must stay declared after both; it is
	// then also destroyed before them.
	CPlayer m_Player{WithSound(m_World, &m_Sound)};
	std::string m_Console;
};

TEST_F(PlayerLoad, ReadsEveryValueAndPrintsItsLines) {
	// Only two values differ from the defaults; the other expectations below come from kDefaults.
	// WaterState's "15 60 5" is spread over three fields: m_nDropStraight, m_nDropLife and
	// m_fShotElevation.
	m_Root.Write("Data/Player.txt", PlayerFile({{"Position{", "1.5,2,-3"}, {"Rotate{", "10,20,0"}}));
	ASSERT_EQ(m_Player.Load(), 1);

	EXPECT_EQ(m_Player.m_vPos, CVector3(1.5f, 2.0f, -3.0f));
	EXPECT_EQ(m_Player.m_vAim, CVector3(10.0f, 20.0f, 0.0f));
	EXPECT_EQ(m_Player.m_vSize, CVector3(0.0f, 0.5f, 0.4f));
	EXPECT_FLOAT_EQ(m_Player.m_fJumpPower, 0.3f);
	EXPECT_FLOAT_EQ(m_Player.m_fGravity, 0.02f);
	EXPECT_FLOAT_EQ(m_Player.m_fMovePower, 0.1f);
	EXPECT_FLOAT_EQ(m_Player.m_fMouseAng, 5.0f);
	EXPECT_FLOAT_EQ(m_Player.m_fPadLookSpeed, 4.0f);
	EXPECT_EQ(m_Player.m_vWaterPos, CVector3(0.25f, 0.0f, 0.55f));
	EXPECT_EQ(m_Player.m_nDropStraight, 15);
	EXPECT_EQ(m_Player.m_nDropLife, 60);
	EXPECT_FLOAT_EQ(m_Player.m_fShotElevation, 5.0f);
	EXPECT_FLOAT_EQ(m_Player.m_fWaterMovePower, 0.5f);
	// The caches may name files they could not read before the player's own lines.
	const size_t at = m_Console.find("Player\n");
	ASSERT_NE(at, std::string::npos);
	// Compares through to the end of the capture, so any output after the size line fails too.
	EXPECT_EQ(m_Console.substr(at), "Player\nPos:1.500000,2.000000,-3.000000\nSize:0.000000,0.500000,0.400000\n");
}

// Unlike Position or Size, the muzzle is not one comma-separated triple. From "0.5,1,2 7 8" the
// first token yields just 0.5, and 7 and 8 become y and z.
TEST_F(PlayerLoad, MuzzleTakesThreeSeparateTokens) {
	m_Root.Write("Data/Player.txt", "WaterPosition{ 0.5,1,2 7 8 }\n");
	m_Player.LoadParams();
	EXPECT_EQ(m_Player.m_vWaterPos, CVector3(0.5f, 7.0f, 8.0f));
}

// The scale is pixels per degree (at 5, 100 pixels turn 20 degrees), so zero cannot serve as a
// scale and is replaced by 1.
TEST_F(PlayerLoad, MouseScaleOfZeroOrMissingReadsAsOne) {
	for (const std::string& value : {std::string("0"), std::string("")}) {
		SCOPED_TRACE("MouseAng{ " + value + " }");
		m_Root.Write("Data/Player.txt", PlayerFile({{"MouseAng{", value}}));
		m_Player.LoadParams();
		EXPECT_FLOAT_EQ(m_Player.m_fMouseAng, 1.0f);
	}
}

// Zero is kept here, in contrast to MouseAng; only a missing keyword brings in the default of 3.
TEST_F(PlayerLoad, LookStickSpeedIsThreeDegreesAFrameWhenTheFileDoesNotSayIt) {
	const struct {
		const char* m_Value;  // "" leaves the keyword out
		float m_fSpeed;
	} cases[] = {
	    {"", 3.0f},
	    {"4.5", 4.5f},
	    {"0", 0.0f},    // the stick does not look: the designer's choice
	    {"-2", -2.0f},  // an inverted look
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::string("PadLookSpeed{ ") + c.m_Value + " }");
		// A value no case expects, so a leftover from the previous pass cannot be mistaken for the
		// default.
		m_Player.m_fPadLookSpeed = 99.0f;
		m_Root.Write("Data/Player.txt", PlayerFile({{"PadLookSpeed{", c.m_Value}}));
		m_Player.LoadParams();
		EXPECT_FLOAT_EQ(m_Player.m_fPadLookSpeed, c.m_fSpeed);
	}
}

struct SSoundCase {
	// Also becomes the googletest name suffix, so it must be unique and hold only letters, digits
	// or underscores.
	const char* m_Name;
	const char* m_List;        // what follows "Sound{"
	// An entry of -1 stands for a load that failed but still takes up a place.
	std::vector<int> m_Table;  // expected sound identifiers, entry by entry
	int m_nMisses;             // "SoundLoadMiss" lines
};

class PlayerSoundTable : public PlayerLoad, public testing::WithParamInterface<SSoundCase> {};

TEST_P(PlayerSoundTable, BuildsTheTableAndPrimesOnlyItsEntries) {
	const SSoundCase& c = GetParam();
	// Nothing is appended after the list, so a case can leave out "}end" and run to the end of the
	// file.
	m_Root.Write("Data/Player.txt", std::string("Sound{ ") + c.m_List);
	m_Player.Load();

	EXPECT_EQ(m_Player.m_SoundIDs, c.m_Table);
	size_t misses = 0;
	for (size_t at = m_Console.find("SoundLoadMiss\n"); at != std::string::npos;
	     at = m_Console.find("SoundLoadMiss\n", at + 1)) {
		++misses;
	}
	EXPECT_EQ(misses, static_cast<size_t>(c.m_nMisses));

	// Every entry is played once and stopped; nothing outside the table is touched.
	std::vector<int> played, stopped;
	// Calls with -1 are dropped here and from the expected list below, so only real sounds are
	// compared, in table order.
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_PLAY)) {
		if (call.m_nID != -1) played.push_back(call.m_nID);
	}
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_STOP)) {
		if (call.m_nID != -1) stopped.push_back(call.m_nID);
	}
	std::vector<int> loaded;
	for (int id : c.m_Table) {
		if (id != -1) loaded.push_back(id);
	}
	EXPECT_EQ(played, loaded);
	EXPECT_EQ(stopped, loaded);
	// The longest table has 11 entries, so index 11 is past the end in every case and must answer
	// -1.
	for (int entry = 0; entry < 12; ++entry) {
		const int expected = entry < static_cast<int>(c.m_Table.size()) ? c.m_Table[static_cast<size_t>(entry)] : -1;
		EXPECT_EQ(m_Player.GetSoundID(entry), expected) << "entry " << entry;
	}
}

// The first name is loaded once and the second ten times: 1 + 1 + 9 = 11 entries. A failed first
// load of a name prints a miss and adds no entry, but the nine extra loads add -1 each. So a
// missing landing leaves ten shots from 100 on, and a missing shot leaves 100 followed by nine -1
// entries.
INSTANTIATE_TEST_SUITE_P(Lists, PlayerSoundTable,
                         testing::Values(SSoundCase{"LandingAndTenShotBuffers",
                                                    "Land.wav Shot.wav }end\n",
                                                    {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110},
                                                    0},
                                         SSoundCase{"ListWithoutEndStopsAtTheEndOfTheFile",
                                                    "Land.wav Shot.wav",
                                                    {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110},
                                                    0},
                                         SSoundCase{"MissingLandingShiftsTheShotsDown",
                                                    "Missing.wav Shot.wav }end\n",
                                                    {100, 101, 102, 103, 104, 105, 106, 107, 108, 109},
                                                    1},
                                         SSoundCase{"MissingShotKeepsItsNineExtraLoads",
                                                    "Land.wav Missing.wav }end\n",
                                                    {100, -1, -1, -1, -1, -1, -1, -1, -1, -1},
                                                    1},
                                         SSoundCase{"OneNameGivesAShortTable", "Land.wav }end\n", {100}, 0},
                                         SSoundCase{"EmptyList", "}end\n", {}, 0}),
                         [](const testing::TestParamInfo<SSoundCase>& param) { return param.param.m_Name; });

TEST_F(PlayerLoad, NextStageStartsAtTheFileStartWithAFreshTable) {
	m_Root.Write("Data/Player.txt", PlayerFile({{"Position{", "0,1,0"}, {"Rotate{", "5,0,0"}}));
	m_Player.Load();
	const std::vector<int> first = m_Player.m_SoundIDs;
	// Moves the player away from the file's values, so the second Load has something to restore.
	m_Player.m_vPos = CVector3(40.0f, -3.0f, 12.0f);
	m_Player.m_vAim = CVector3(-20.0f, 270.0f, 1.0f);

	m_Player.Load();
	EXPECT_EQ(m_Player.m_vPos, CVector3(0.0f, 1.0f, 0.0f));
	EXPECT_EQ(m_Player.m_vAim, CVector3(5.0f, 0.0f, 0.0f));
	EXPECT_EQ(m_Player.m_SoundIDs.size(), 11u);
	std::vector<int> released;
	for (const auto& call : m_Sound.Take(CRecordingSoundPort::OP_RELEASE)) released.push_back(call.m_nID);
	// The reload must release exactly the first table's sounds, in table order; the first Load had
	// none to release.
	EXPECT_EQ(released, first);
}

TEST(PlayerMatrix, BodyTurnsWithTheAimAndBobsOnlyOnTheGround) {
	struct SCase {
		int m_nBob;
		int m_bOnGround;
		float m_fLift;
	};
	// On the ground the lift is a 300th of the counter: 15 gives 0.05 and 6 gives 0.02. In the air
	// the same 15 gives none.
	const SCase cases[] = {{0, 1, 0.0f}, {15, 1, 0.05f}, {15, 0, 0.0f}, {6, 1, 0.02f}};
	for (const SCase& c : cases) {
		CTestServices world;
		CPlayer player(world.m_Services);
		player.m_vPos = CVector3(1.0f, 2.0f, 3.0f);
		player.m_vAim = CVector3(20.0f, 90.0f, 0.0f);
		player.m_nBob = c.m_nBob;
		player.m_bOnGround = c.m_bOnGround;
		player.UpdateWorldMatrix();
		// Facing +z turns to +x at a yaw of 90; the pitch does not turn the body.
		const CVector3 front = Vec3TransformNormal(CVector3(0, 0, 1), player.m_matWorld);
		EXPECT_NEAR(front.x, 1.0f, 1e-5f);
		EXPECT_NEAR(front.y, 0.0f, 1e-5f);
		const CVector3 origin = Vec3TransformCoord(CVector3(), player.m_matWorld);
		EXPECT_NEAR(origin.y, 2.0f + c.m_fLift, 1e-5f) << "bob " << c.m_nBob << " on ground " << c.m_bOnGround;
	}
}

// The step flips only once the counter is outside 0 to 15: 16 sets it to -1 and -1 sets it to 1.
// At 15 it keeps the 1 from the call before.
TEST(PlayerMatrix, BobCounterTurnsAtItsBounds) {
	CTestServices world;
	CPlayer player(world.m_Services);
	player.m_nBob = 16;
	player.UpdateWorldMatrix();
	EXPECT_EQ(player.m_nBobStep, -1);
	player.m_nBob = -1;
	player.UpdateWorldMatrix();
	EXPECT_EQ(player.m_nBobStep, 1);
	player.m_nBob = 15;
	player.UpdateWorldMatrix();
	EXPECT_EQ(player.m_nBobStep, 1);
}

TEST_F(PlayerLoad, ArmPitchesAboutItsPivotAndTheBodyDoesNot) {
	m_Root.Write("Data/Player.txt", PlayerFile({{"Rotate{", "30,0,0"}}));
	m_Player.Load();
	CRecordingDevice device;
	m_Player.Draw(&device);

	// The order matters: the body is drawn first with m_matWorld itself, then the arm with its own
	// pitch on top of the body's matrix.
	const auto draws = device.GetDraws();
	ASSERT_EQ(draws.size(), 2u);
	const CMatrix& body = draws[0]->m_State.m_matWorld;
	const CMatrix& arm = draws[1]->m_State.m_matWorld;
	EXPECT_EQ(body, m_Player.m_matWorld);
	// The arm's tip along +z tilts downward by 30 degrees about the pivot 0.3388 above the origin (0, 1, 0).
	const CVector3 pivot = Vec3TransformCoord(CVector3(), arm);
	EXPECT_NEAR(pivot.y, 1.3388f, 1e-5f);
	const CVector3 tip = Vec3TransformCoord(CVector3(0, 0, 1), arm);
	// With a pitch of 30 degrees, the unit tip drops by sin 30 = 0.5 and reaches cos 30 = 0.866
	// forward.
	EXPECT_NEAR(tip.y - pivot.y, -0.5f, 1e-5f);
	EXPECT_NEAR(tip.z, 0.8660254f, 1e-5f);
	const CVector3 bodyFront = Vec3TransformNormal(CVector3(0, 0, 1), body);
	EXPECT_NEAR(bodyFront.y, 0.0f, 1e-6f);
}

}  // namespace

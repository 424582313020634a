// The stage checker, run as designers run it: a stage file in a small content
// root, the report it prints, its exit code and the map it draws.

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gimmick/GimmickClasses.h"
#include "object/TestWorld.h"
#include "platform/Image.h"

using namespace testworld;

namespace {

// The checker sits one level above the content directory. Run() starts it from /, so this path
// works only if MG_CONTENT_DIR is absolute.
const std::string kChecker = std::string(MG_CONTENT_DIR) + "/../morrowgate-stagecheck";

// What one run leaves behind. The text is standard output only, since Run() discards the error
// stream.
struct SRun {
	std::string m_Out;
	// Stays -1 when the pipe cannot be opened, a value no test here expects, so a run that never
	// started fails its exit check.
	int m_nExit = -1;
};

// A content root with a cube mesh, a flat floor, a long wall, a sound and a player file.
class CCheckRoot {
public:
	// Writes what the stage texts below name. A stage naming anything else, such as
	// Xfile/Nothing.x, is meant to be reported.
	CCheckRoot() {
		// A unit cube about its origin, -0.5 to 0.5 on each axis; the mesh listing and the map's
		// door leaves rely on this size.
		m_Root.Write("Xfile/Cube.x", CubeText(1.0f));
		m_Root.Write("Xfile/Floor.x",
		             MeshText({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}}, {0, 1, 2, 0, 2, 3}));
		// Ten wide and three high, standing on y 0. It runs slantwise from z -0.5 to 0.5, which
		// gives the depth of 1.00 in the mesh listing.
		m_Root.Write("Xfile/Wall.x",
		             MeshText({{-5, 0, -0.5f}, {-5, 3, -0.5f}, {5, 3, 0.5f}, {5, 0, 0.5f}}, {0, 1, 2, 0, 2, 3}));
		// Promises three vertices and stops inside the first, so the file exists but cannot be
		// read as a mesh.
		m_Root.Write("Xfile/Broken.x", "xof 0303txt 0032\nMesh { 3; 1;2;");
		// Four letters are enough: the clean stages name this file and still pass without an
		// error.
		m_Root.Write("Sound/Click.wav", "RIFF");
		// The map counts this place among the things it must show, which sets the lower edge of
		// its ground at z 0 before the margin.
		m_Root.Write("Data/Player.txt", "Position{ 0,1,0 }\n");
	}

	// Runs the checker on the text, written as Data/Test.txt, from outside the content root.
	SRun Check(const std::string& text, const std::string& options = "") const {
		// Each call overwrites the same file, so a report is about the latest text only and the
		// calls must run one after another.
		m_Root.Write("Data/Test.txt", text);
		// Options go before the stage path. The root must be an absolute path, because Run()
		// leaves the current folder first.
		return Run("--root " + m_Root.Root().string() + " " + options + " Data/Test.txt");
	}

	// Static so that a run without a content root, such as --layouts, can use it too. The
	// arguments reach a shell as they stand, so they must already be split by spaces.
	static SRun Run(const std::string& arguments) {
		SRun run;
		// Starting in / shows that files are found through --root and not by way of the working
		// directory.
		const std::string command = "cd / && " + kChecker + " " + arguments + " 2>/dev/null";
		FILE* pipe = popen(command.c_str(), "r");
		if (!pipe) return run;
		char buffer[4096];
		size_t n;
		while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.m_Out.append(buffer, n);
		// Read to the end before closing: pclose() waits for the process to finish, and one still
		// writing could be stuck on a full pipe. What it returns is a wait status, not the exit
		// code.
		const int status = pclose(pipe);
		// An exit code of 1 comes back encoded in the status and has to be unpacked. A process
		// ended by a signal has no exit code and gives -1.
		run.m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		return run;
	}

	// The folder itself is Root().Root(), as the tests write it when they build their own command
	// line.
	const CContentRoot& Root() const { return m_Root; }

private:
	CContentRoot m_Root;
};

// A stage whose list holds the blocks, one block a line from line 2 on.
std::string Stage(const std::string& blocks) { return "Gimmick{\n" + blocks + "\n}end\n"; }

// A goal with its chest and the chest's lid, linked to the stage-clear flag.
std::string GoalAt(const std::string& z) {
	// One z goes into the positions of the goal, the chest and the lid, in that order, so the
	// three move together. The text has no line break, so a goal takes one line of the stage and
	// the blocks after it are easy to count.
	return "CGoal{ SubGimmick{ CTreasureBox } Xfile/Cube.x 0,0," + z +
	       " 0,0,0 1,1,1 0 1 } SubGimmick{ Lid } Xfile/Cube.x "
	       "Xfile/Cube.x 0,0.5," +
	       z + " 0,0,0 1,1,1 Sound/Click.wav 0 } 1.6,0,0 50 Xfile/Cube.x 0,1," + z + " 0,0,0 1,1,1 0 }";
}
const std::string kGoal = GoalAt("10");
// The last value, 1, publishes the door's flag. A switch further down then raises that flag
// instead of the stage-clear one.
const std::string kDoor = "CDoor{ 1,0,0 Xfile/Cube.x Xfile/Cube.x 5,0,5 0,0,0 1,1,1 Sound/Click.wav 1 }";
// Raises the flag published above it, so its place in the list matters: below kDoor it opens the
// door, with no publisher above it clears the stage and is an error.
const std::string kButton =
    "CSwitch{ 1 0,-1,0 Xfile/Cube.x Xfile/Cube.x Xfile/Cube.x 0.1 2,0,2 0,0,0 1,1,1 Sound/Click.wav }";
// Neither publishes nor raises a flag, so it can fill a line without changing the links.
const std::string kWall = "CObject{ Xfile/Wall.x 0,0,0 0,0,0 1,1,1 }";
// Counts as switched on from the start. Eight of these use up the device's lights.
const std::string kLight = "CLightObject{ 0 0,-1,0 1 Xfile/Cube.x 0 }";

// Each case is a stage with at least one error. The report must contain the expected text and the
// run must exit with 1.
TEST(StageCheck, FindingsNameTheirLineAndWhatTheGameDoes) {
	struct SCase {
		// Shown by SCOPED_TRACE when the case fails.
		const char* m_pWhat;
		std::string m_Blocks;
		std::string m_Expected;           // a line of the report, or part of one
		bool m_bWholeFile = false;        // the text is the whole file, not the blocks of a list
		const char* m_pAbsent = nullptr;  // what the report must not say besides
	};
	const SCase cases[] = {
	    {"a mistyped keyword", kGoal + "\nCDor{ 1,0,0 }",
	     "Data/Test.txt:3: error: unknown keyword \"CDor{\": the game makes nothing of it and skips to the next "
	     "keyword "
	     "(did you mean \"CDoor{\"?)",
	     false, "skipped between blocks"},
	    {"a class name apart from its brace, told once for the name and the brace",
	     kGoal + "\nCObject { Xfile/Cube.x 0,0,0 0,0,0 1,1,1 }",
	     "Data/Test.txt:3: error: \"CObject\" stands apart from its brace: the game makes no CObject and skips its "
	     "values to the next keyword (write \"CObject{\")",
	     false, "lone"},
	    {"a value left out: one finding, and no guess about the values read one place early or the link below",
	     kGoal + "\nCDoor{ 1,0,0 Xfile/Cube.x 5,0,5 0,0,0 1,1,1 Sound/Click.wav 1 }\n" + kButton,
	     "Data/Test.txt:3: error: CDoor{ (line 3) lacks its value 3 (second leaf mesh), a mesh file: \"5,0,5\" in its "
	     "place fits the position after it, and the game reads every later value one place early",
	     false, "no publisher above it"},
	    {"a file named a letter wrong", kGoal + "\nCObject{ Xfile/Cub.x 0,0,0 0,0,0 1,1,1 }",
	     "Xfile/Cub.x is not in the content root (did you mean Xfile/Cube.x?)"},
	    {"a file named in the wrong folder", kGoal + "\nCObject{ Sound/Wall.x 0,0,0 0,0,0 1,1,1 }",
	     "Sound/Wall.x is not in the content root (did you mean Xfile/Wall.x?)"},
	    {"values left after a block", kGoal + "\n" + kWall + " 5 extra",
	     "Data/Test.txt:3: error: 2 tokens are skipped between blocks: 5 extra (a note needs \"//\" on every word)"},
	    {"a vector where a number belongs", kGoal + "\nCBoard{ 0 0 0 Xfile/Cube.x 0,0,0 0,0,0 1,1,1 1,2,3 2 }",
	     "Data/Test.txt:3: error: value 8 (picture width) of CBoard{ (line 3): \"1,2,3\" is a vector where a number "
	     "belongs"},
	    {"a number where a vector belongs", kGoal + "\nCObject{ Xfile/Cube.x 0,0,0 0,0,0 2 }",
	     "value 4 (scale) of CObject{ (line 3): \"2\" is an integer where a vector x,y,z belongs (the game reads "
	     "2,2,2)"},
	    {"a file name without an extension", kGoal + "\nCObject{ Xfile/Cube 0,0,0 0,0,0 1,1,1 }",
	     "Data/Test.txt:3: error: value 1 (mesh) of CObject{ (line 3): \"Xfile/Cube\" is a file name without an "
	     "extension"},
	    {"a sound where a mesh belongs", kGoal + "\nCObject{ Sound/Click.wav 0,0,0 0,0,0 1,1,1 }",
	     "\"Sound/Click.wav\" is a sound file where a mesh file belongs"},
	    {"a file missing from the content root", kGoal + "\nCObject{ Xfile/Nothing.x 0,0,0 0,0,0 1,1,1 }",
	     "Data/Test.txt:3: error: value 1 (mesh) of CObject{ (line 3): Xfile/Nothing.x is not in the content root"},
	    {"a finding below notes and a block over two lines",
	     kGoal + "\n//the //next //one //is //wrong\nCObject{ //the //mesh\nXfile/Nothing.x 0,0,0 0,0,0 1,1,1 }",
	     "Data/Test.txt:5: error: value 1 (mesh) of CObject{ (line 4): Xfile/Nothing.x is not in the content root"},
	    {"a file written on Windows, with CR LF line ends",
	     "Gimmick{\r\n" + kGoal + "\r\nCObject{ Xfile/Nothing.x 0,0,0 0,0,0 1,1,1 }\r\n}end\r\n",
	     "Data/Test.txt:3: error: value 1 (mesh) of CObject{ (line 3): Xfile/Nothing.x is not in the content root",
	     true},
	    {"a mesh the game cannot read", kGoal + "\nCObject{ Xfile/Broken.x 0,0,0 0,0,0 1,1,1 }",
	     "Xfile/Broken.x cannot be read as a mesh"},
	    {"a block that ends early", kGoal + "\nCDoor{ 1,0,0 Xfile/Cube.x Xfile/Cube.x 5,0,5 }\n" + kWall,
	     "Data/Test.txt:3: error: CDoor{ (line 3) ends early: value 5 (rotation), a vector x,y,z, is missing"},
	    {"a keyword swallowed as a value", kGoal + "\nCLightObject{ 0 0,-1,0 1 Xfile/Cube.x\n" + kWall,
	     "Data/Test.txt:4: error: the keyword \"CObject{\" is read as value 5 (publish) of CLightObject{ (line 3): "
	     "that block is lost"},
	    {"a list without its end", "Gimmick{\n" + kGoal + "\n" + kWall + "\n}\n",
	     "Data/Test.txt:4: error: the list of blocks has no \"}end\": the game reads on to the end of the file", true},
	    {"a switch with no publisher above it", kGoal + "\n" + kButton,
	     "Data/Test.txt:3: error: CSwitch{ (line 3) has no publisher above it: it raises the stage-clear flag and "
	     "clears the stage"},
	    {"a goal that does not subscribe",
	     "CGoal{ SubGimmick{ CTreasureBox } Xfile/Cube.x 0,0,10 0,0,0 1,1,1 0 0 } SubGimmick{ Lid } Xfile/Cube.x "
	     "Xfile/Cube.x 0,0.5,10 0,0,0 1,1,1 Sound/Click.wav 0 } 1.6,0,0 50 Xfile/Cube.x 0,1,10 0,0,0 1,1,1 0 }",
	     "Data/Test.txt:2: error: the goal CGoal{ (line 2) clears nothing: its subscribe value is 0"},
	    {"a goal below a publishing door", kDoor + "\n" + kGoal,
	     "Data/Test.txt:3: error: the goal CGoal{ (line 3) clears nothing: it raises the flag of CDoor{ (line 2) "
	     "published above it instead of the stage-clear flag"},
	    {"a stage without a goal", kWall, "Data/Test.txt:1: error: the stage has no goal: nothing clears it"},
	    {"a goal whose header names no chest",
	     "CGoal{ SubGimmick{ CTreasurebox } Xfile/Cube.x 0,0,10 0,0,0 1,1,1 0 1 }",
	     "Data/Test.txt:2: error: the header of CGoal{ (line 2) names \"CTreasurebox\": it takes only "
	     "\"CTreasureBox\", so nothing is made"},
	    {"a goal without its chest", "CGoal{ 0 Xfile/Cube.x 0,0,10 0,0,0 1,1,1 0 1 }",
	     "Data/Test.txt:2: error: the goal CGoal{ (line 2) has no treasure box to open"},
	    {"a chest without its lid",
	     kDoor + "\n" + kButton +
	         "\nCTreasureBox{ 0 Xfile/Cube.x Xfile/Cube.x 0,0,3 0,0,0 1,1,1 Sound/Click.wav 0 } }\n" + kGoal,
	     "Data/Test.txt:4: error: Chest (line 4) has no \"SubGimmick{ Lid }\" header: without a lid it never opens"},
	    {"a goal without its header keeps the numbers of its layout", "CGoal{ 0 Xfile/Cube.x 0,0 0,0,0 1,1,1 0 1 }",
	     "Data/Test.txt:2: error: value 5 (position) of CGoal{ (line 2): \"0,0\" is a list that is not three numbers "
	     "where a vector x,y,z belongs"},
	    {"a wheel whose mover is never loaded",
	     kGoal + "\nCWaterwheel{ SubGimmick{ CMoveObject } 1 1 Xfile/Cube.x Xfile/Cube.x 0,0,0 0,0,0 1,1,1 0 0 }",
	     "Data/Test.txt:3: error: CWaterwheel{ (line 3) names a CMoveObject in its header but its value 13 (mover) is "
	     "\"}\", not \"Sub1{\": the mover is never loaded"},
	    {"a switch type that does nothing",
	     kDoor + "\nCSwitch{ 2 0,-1,0 Xfile/Cube.x Xfile/Cube.x Xfile/Cube.x Sound/Click.wav }\n" + kGoal,
	     "Data/Test.txt:3: error: value 1 (type) of CSwitch{ (line 3) is 2: it makes a switch that never moves or "
	     "fires"},
	};
	// One root serves every case, since Check() replaces the stage text each time.
	CCheckRoot root;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		// A whole file goes in as it is, because Stage() would add the very "}end" or line ends
		// that the case is about.
		const SRun run = root.Check(c.m_bWholeFile ? c.m_Blocks : Stage(c.m_Blocks));
		// Looks for a part of the report, so further findings do not fail the case. Where one
		// mistake must not cause a second finding, m_pAbsent guards against it.
		EXPECT_NE(run.m_Out.find(c.m_Expected), std::string::npos) << run.m_Out;
		if (c.m_pAbsent) {
			EXPECT_EQ(run.m_Out.find(c.m_pAbsent), std::string::npos) << run.m_Out;
		}
		EXPECT_EQ(run.m_nExit, 1);
	}
}

// Stages the game can play: the report may warn, but it must hold no error and the exit code must
// be 0.
TEST(StageCheck, CleanStagesPassAndWarningsDoNotFail) {
	struct SCase {
		const char* m_pWhat;
		// The whole file, already wrapped by Stage() where a list is needed, unlike m_Blocks in
		// the test above.
		std::string m_Text;
		// May span several lines, which then must follow each other directly. The last case uses
		// this to show that the links come right after its one warning.
		std::string m_Expected;
	};
	const SCase cases[] = {
	    {"a goal, then a door with the switch that opens it",
	     Stage(kWall + "\n" + kGoal + "\n" + kDoor + "\n" + kButton),
	     "  Door (line 4) <- Switch (line 5)\n  stage-clear flag <- Goal (line 3)\n"},
	    {"notes, end marks and names written the Windows way",
	     "//a //note //before //the //list\nGimmick{\n//the //wall\nCObject{ XFILE\\wall.X 0,0,0 0,0,0;; 1,1,1 0 }\n" +
	         kGoal + "\n}end\nCamera{ after the list }\n",
	     " 0 errors, 0 warnings\n"},
	    {"a chest's lid that publishes into nothing",
	     Stage("CGoal{ SubGimmick{ CTreasureBox } Xfile/Cube.x 0,0,10 0,0,0 1,1,1 0 1 } SubGimmick{ Lid } Xfile/Cube.x "
	           "Xfile/Cube.x 0,0.5,10 0,0,0 1,1,1 Sound/Click.wav 0 } 1.6,0,0 50 Xfile/Cube.x 0,1,10 0,0,0 1,1,1 1 }"),
	     "Data/Test.txt:2: warning: value 7 (publish) of the Turner inside CTreasureBox{ (line 2) is ignored: a "
	     "sub-gimmick "
	     "has no link slot to publish into"},
	    {"a mover with no direction",
	     Stage(kGoal + "\nCMoveObject{ 0 0,0,0 0.1 3 Xfile/Cube.x 0,0,0 0,0,0 1,1,1 Sound/Click.wav 0 }"),
	     "Data/Test.txt:3: warning: value 2 (direction) of CMoveObject{ (line 3) is 0,0,0: the mover has no way to "
	     "slide and stays put"},
	    {"a key with every light of the device in use",
	     Stage(kGoal +
	           "\nCKeyDoor{ 1,0,0 Xfile/Cube.x Xfile/Cube.x 0,0,5 0,0,0 1,1,1 Sound/Click.wav Sound/Click.wav 1 }\n"
	           "CKey{ 0,0,2 0,0,0 1,1,1 0,0,2 1,1,1 0,1,0 Xfile/Cube.x Xfile/Cube.x 0,0,2 0,0,0 1,1,1 Sound/Click.wav "
	           "1 0 0 10 }\n" +
	           kLight + "\n" + kLight + "\n" + kLight + "\n" + kLight + "\n" + kLight + "\n" + kLight + "\n" + kLight +
	           "\n" + kLight),
	     "Data/Test.txt:4: warning: CKey{ (line 4) finds no light left when taken: the stage's lights use all 8 of the "
	     "device"},
	    {"nine lights switched on",
	     Stage(kGoal + "\n" + kLight + "\n" + kLight + "\n" + kLight + "\n" + kLight + "\n" + kLight + "\n" + kLight +
	           "\n" + kLight + "\n" + kLight + "\n" + kLight),
	     "Data/Test.txt:11: warning: CLightObject{ (line 11) is light 9 switched on: the device lights 8 at once, so "
	     "it lights nothing"},
	    {"a door that nothing opens", Stage(kGoal + "\n" + kDoor),
	     "Data/Test.txt:3: warning: CDoor{ (line 3) publishes its flag, but no gimmick below it drives it"},
	    // The game reads 1.0 as 1: the door publishes, and the switch below it opens it instead of clearing.
	    {"a publish value written 1.0 links as the game reads it",
	     Stage(kGoal + "\nCDoor{ 1,0,0 Xfile/Cube.x Xfile/Cube.x 5,0,5 0,0,0 1,1,1 Sound/Click.wav 1.0 }\n" + kButton),
	     "Data/Test.txt:3: warning: value 8 (publish) of CDoor{ (line 3): \"1.0\" is a number where an integer belongs "
	     "(the game reads 1)\nlinks (each flag and the gimmicks that raise it, in file order):\n"
	     "  Door (line 3) <- Switch (line 4)\n  stage-clear flag <- Goal (line 2)\n"},
	};
	CCheckRoot root;
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.m_pWhat);
		const SRun run = root.Check(c.m_Text);
		EXPECT_NE(run.m_Out.find(c.m_Expected), std::string::npos) << run.m_Out;
		// The colons matter: they match a finding but not the closing count, which reads "0
		// errors".
		EXPECT_EQ(run.m_Out.find(": error: "), std::string::npos) << run.m_Out;
		EXPECT_EQ(run.m_nExit, 0);
	}
}

// Reads the printed layouts back into class names and compares them with the game's own tables, so
// a class added to one side only fails here.
TEST(StageCheck, ItsLayoutsAreThoseOfTheGamesClassTables) {
	const SRun run = CCheckRoot::Run("--layouts");
	// Stops here on failure, as there would be no listing to take apart.
	ASSERT_EQ(run.m_nExit, 0);
	std::vector<std::string> keywords, subNames;
	size_t start = 0;
	while (start < run.m_Out.size()) {
		// For a last line without a line break this is npos. The substr() below then takes the
		// rest of the text, and start moves to the end to finish the loop.
		const size_t end = run.m_Out.find('\n', start);
		const std::string line = run.m_Out.substr(start, end - start);
		start = end == std::string::npos ? run.m_Out.size() : end + 1;
		// A layout's heading starts in the first column and its details are indented. The keyword
		// is the part before the first space, or the whole line if there is none.
		if (!line.empty() && line[0] != ' ') keywords.push_back(line.substr(0, line.find(' ')));
		const std::string header = "  also made by a header naming \"";
		// Cuts off the header in front and the closing quote behind: a name of three letters
		// leaves a line of the header's length plus 4, and 4 - 1 = 3 letters are kept.
		if (line.rfind(header, 0) == 0) subNames.push_back(line.substr(header.size(), line.size() - header.size() - 1));
	}
	// CObject{ is put in by hand ahead of the table's classes, so the listing must begin with it.
	std::vector<std::string> expected = {"CObject{"};
	for (const SGimmickClass& entry : StageClasses()) expected.push_back(entry.m_pName);
	// Compares the order as well as the names.
	EXPECT_EQ(keywords, expected);
	std::vector<std::string> expectedSubs;
	for (const SGimmickClass& entry : SubGimmickClasses()) expectedSubs.push_back(entry.m_pName);
	// Sub-gimmick names are printed under their classes, not in the table's order, so both lists
	// are sorted first. A name printed twice still fails, as the lists keep duplicates.
	std::sort(subNames.begin(), subNames.end());
	std::sort(expectedSubs.begin(), expectedSubs.end());
	EXPECT_EQ(subNames, expectedSubs);
}

TEST(StageCheck, ItListsTheMeshesWithTheirSizesAndWhereTheirOriginStands) {
	CCheckRoot root;
	const SRun run = CCheckRoot::Run("--root " + root.Root().Root().string() + " --meshes");
	ASSERT_EQ(run.m_nExit, 0) << run.m_Out;
	// The sizes are those of the corners written in CCheckRoot: x from -5 to 5 makes 10.00. The
	// line break in front ties the match to the start of a line.
	EXPECT_NE(run.m_Out.find("\nXfile/Wall.x: 10.00 x 3.00 x 1.00 (x -5.00..5.00, y 0.00..3.00, z -0.50..0.50); "
	                         "origin at its bottom; 2 faces\n"),
	          std::string::npos)
	    << run.m_Out;
	// Six sides of two triangles make 12 faces. With its origin in the middle, the cube gets no
	// remark about where the origin stands.
	EXPECT_NE(
	    run.m_Out.find("\nXfile/Cube.x: 1.00 x 1.00 x 1.00 (x -0.50..0.50, y -0.50..0.50, z -0.50..0.50); 12 faces\n"),
	    std::string::npos)
	    << run.m_Out;
	// A mesh that is refused gets its own line and does not fail the listing, which has already
	// been seen to exit with 0.
	EXPECT_NE(run.m_Out.find("\nXfile/Broken.x: the game's mesh reader refuses it: "), std::string::npos) << run.m_Out;
	// Sorted by name.
	EXPECT_LT(run.m_Out.find("Xfile/Broken.x"), run.m_Out.find("Xfile/Cube.x"));
}

TEST(StageCheck, TheTitleHasNoClearFlagToFallInto) {
	CCheckRoot root;
	root.Root().Write("Data/Title.txt", Stage(kWall + "\n" + kButton));
	const SRun run = CCheckRoot::Run("--root " + root.Root().Root().string() + " Data/Title.txt");
	EXPECT_NE(run.m_Out.find("Data/Title.txt:3: error: CSwitch{ (line 3) has no publisher above it and drives nothing: "
	                         "the title has no stage-clear flag"),
	          std::string::npos)
	    << run.m_Out;
	EXPECT_EQ(run.m_Out.find("has no goal"), std::string::npos) << "the title needs no goal";
	EXPECT_EQ(run.m_nExit, 1);
}

// Exit code 2 means the checker could not do its work, while 1 means it read the stage and found
// errors. Scripts can tell the two apart.
TEST(StageCheck, AFileThatCannotBeReadEndsWithTwo) {
	CCheckRoot root;
	EXPECT_EQ(CCheckRoot::Run("--root " + root.Root().Root().string() + " Data/Missing.txt").m_nExit, 2);
	EXPECT_EQ(CCheckRoot::Run("--root " + root.Root().Root().string() + " Data").m_nExit, 2) << "a folder is no stage";
	EXPECT_EQ(CCheckRoot::Run("--root " + (root.Root().Root() / "nowhere").string() + " Data/Test.txt").m_nExit, 2);
	// An option it does not know ends the same way as a file it cannot read.
	EXPECT_EQ(CCheckRoot::Run("--unknown Data/Test.txt").m_nExit, 2);
	// A file with no list at all can be read: that is a finding, not a failure to read.
	const SRun run = root.Check("Camera{ 0,0,0 }\n");
	EXPECT_NE(run.m_Out.find("Data/Test.txt:1: error: no \"Gimmick{\" keyword"), std::string::npos) << run.m_Out;
	EXPECT_EQ(run.m_nExit, 1);
}

TEST(StageCheck, TheMapShowsWallsInGreyAndASymbolWhereAGimmickStands) {
	// Draws one stage whose gimmicks stand well apart, then checks single pixels at places worked
	// out from their positions.
	CCheckRoot root;
	// Things stand from x -5 to 5 and z 0 to 20 (the player at 0,1,0): with 3 units around and 6 on the right
	// for the labels, 19 x 26 units.
	const std::string wall = "CObject{ Xfile/Wall.x 0,0,20 0,0,0 1,1,1 }";
	// Publishes its flag and is the last publisher above the switch, so the switch's arrow leads
	// here and not to the turned door, which publishes 0.
	const std::string door = "CDoor{ 1,0,0 Xfile/Cube.x Xfile/Cube.x 5,0,10 0,0,0 1,1,1 Sound/Click.wav 1 }";
	// A door turned to stand across a north-south corridor: its hinges 1 north and south of its place.
	const std::string turned = "CDoor{ 0,0,1 Xfile/Cube.x Xfile/Cube.x 4,0,14 0,90,0 1,1,1 Sound/Click.wav 0 }";
	const std::string button =
	    "CSwitch{ 1 0,-1,0 Xfile/Cube.x Xfile/Cube.x Xfile/Cube.x 0.1 -5,0,10 0,0,0 1,1,1 Sound/Click.wav }";
	// A board turned to face west, a mover sliding 4 units east.
	const std::string board = "CBoard{ 0 256 256 Xfile/Cube.x 2,0,4 0,90,0 1,1,1 3 1 }";
	// Slides from x -5 by 4 units along x, so its path ends at x -1.
	const std::string mover = "CMoveObject{ 0 1,0,0 0.1 4 Xfile/Cube.x -5,0,16 0,0,0 1,1,1 Sound/Click.wav 0 }";
	// An absolute path is needed, since the checker runs from / and would otherwise write the map
	// there.
	const std::string map = (root.Root().Root() / "map.png").string();
	// The goal is moved to z 17 because at kGoal's z 10 it would cover the middle of the arrow,
	// which is looked at below. The switch comes after the door so that it links to it.
	const SRun run = root.Check(
	    Stage(GoalAt("17") + "\n" + wall + "\n" + board + "\n" + mover + "\n" + turned + "\n" + door + "\n" + button),
	    "--map " + map);
	ASSERT_EQ(run.m_nExit, 0) << run.m_Out;

	CImage image;
	ASSERT_TRUE(LoadImageFile(map, &image));
	// Height in pixels of the strip above the ground; every row on the map is shifted down by it.
	const int band = 24;
	// Sixteen pixels a unit. Across, x runs from -5 - 3 = -8 to 5 + 6 = 11, which is 19 units or
	// 304 pixels.
	EXPECT_EQ(image.m_nWidth, 19 * 16);
	// From z -3 to 23 is 26 units, 416 pixels, and 440 with the strip.
	EXPECT_EQ(image.m_nHeight, 26 * 16 + band);
	// Turns a place on the ground into its pixel. The left edge is x -8 and the top edge z 23; z
	// is subtracted because north is up while rows count downwards. The door at 5,10 lands on
	// column 13 * 16 = 208 and row 24 + 208 = 232.
	const auto pixel = [&](float x, float z) {
		const int px = static_cast<int>((x + 8.0f) * 16.0f);
		const int py = band + static_cast<int>((23.0f - z) * 16.0f);
		return image.At(px, py);
	};
	// The wall runs along x at z 20: grey, light, its three channels alike.
	const uint8_t* onWall = pixel(-3.0f, 20.0f);
	EXPECT_GT(onWall[0], 100);
	// A small difference between the channels still counts as grey.
	EXPECT_LE(std::abs(onWall[0] - onWall[1]), 8);
	EXPECT_LE(std::abs(onWall[0] - onWall[2]), 8);
	// The door's dot is orange, the switch's cyan; open ground is dark.
	const uint8_t* onDoor = pixel(5.0f, 10.0f);
	// The channels are red, green and blue in that order: orange is strong in the first and weak
	// in the last, and cyan is the reverse.
	EXPECT_GT(onDoor[0], 180);
	EXPECT_LT(onDoor[2], 110);
	const uint8_t* onSwitch = pixel(-5.0f, 10.0f);
	EXPECT_LT(onSwitch[0], 110);
	EXPECT_GT(onSwitch[2], 180);
	// A spot away from the wall, the gimmicks and the arrow, so it shows the bare background.
	const uint8_t* ground = pixel(-2.0f, 4.0f);
	EXPECT_LT(ground[0], 60);
	// The arrow from the switch to the door crosses the middle in green.
	const uint8_t* onArrow = pixel(0.0f, 10.0f);
	// The switch at x -5 and the door at x 5 share z 10, so x 0 is halfway along the arrow and far
	// from both dots.
	EXPECT_GT(onArrow[1], 150);
	EXPECT_LT(onArrow[0], 160);
	// Each leaf (a unit cube hinged 1 either side of the door) is an orange bar across from its hinge: across
	// the map for the door as it stands, up and down it for the one turned 90 degrees.
	for (const CVector3& at :
	     {CVector3(3.6f, 0, 10), CVector3(6.4f, 0, 10), CVector3(4, 0, 15.35f), CVector3(4, 0, 12.65f)}) {
		// Each spot lies just past a hinge but within the cube's half width of 0.5: 3.6 is 0.4
		// from the hinge at 4, and 15.35 is 0.35 from the one at 15. That keeps them clear of the
		// dot in the door's middle.
		const uint8_t* onLeaf = pixel(at.x, at.z);
		EXPECT_GT(onLeaf[0], 180) << at.x << "," << at.z;
		EXPECT_LT(onLeaf[2], 110) << at.x << "," << at.z;
	}
	// The board's face runs north to south, 3 wide, with a tick on the west where it is read from.
	for (float z : {2.8f, 5.2f}) EXPECT_GT(pixel(2.0f, z)[2], 200) << z;
	// The tick must be on one side only: bright just west of the face at x 2, and dark at the spot
	// to the east. A board drawn facing the wrong way fails both checks.
	EXPECT_GT(pixel(1.48f, 4.0f)[2], 200);
	EXPECT_LT(pixel(2.4f, 4.0f)[2], 120);
	// The mover's path is a dashed purple line from its place 4 units east.
	int purple = 0;
	// Steps one pixel at a time over 2.5 units, 40 pixels in all. The range stays clear of the
	// mover's own symbol at x -5 and of the path's end at x -1.
	for (float x = -4.0f; x < -1.5f; x += 1.0f / 16.0f) {
		const uint8_t* p = pixel(x, 16.0f);
		// The limit on green keeps grey and white pixels from counting as purple.
		if (p[0] > 150 && p[2] > 200 && p[1] < 160) ++purple;
	}
	// The gaps between dashes are not purple, so only more than 10 of the 40 pixels are asked for,
	// wherever the dashes happen to fall.
	EXPECT_GT(purple, 10);
}

}  // namespace

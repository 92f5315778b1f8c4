// The element sets as perevod-cli takes them: a preset by name, a file of
// named values, and each stage's own option in place of either.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "CliTestSupport.h"
#include "geodesy/ElementPresets.h"

using namespace cli_test;

// Named, not anonymous: the unity build joins this file with the others.
namespace cli_elements_test {

// Rows of each kind of command, some far from the standards' origin.
const std::string kGeodeticRows = "55.1,61.6,150\n43.2,131.9,40.5\n69.3,178.2,-12\n";
const std::string kPlaneRows = ",,,,,12,6113203.45,416872.61\n,,,,,0,7683155.3,612345.9\n";
struct Command {
  const char* arguments;
  const std::string& rows;
};
const Command kCommands[] = {
    {"wgs-to-sk42 --zone auto", kGeodeticRows},
    {"sk42-to-wgs", kGeodeticRows},
    {"plane-to-wgs --axial-meridian 63", kPlaneRows},
};

std::string Joined(const std::array<std::string_view, 7>& texts) {
  std::string joined;
  for (std::string_view t : texts) joined += (joined.empty() ? "" : ",") + std::string(t);
  return joined;
}

// The preset's texts given as the stages' own options.
std::string AsOptions(const geodesy::ElementPreset& preset) {
  return " --sk42-to-pz=" + Joined(preset.sk42ToPz) + " --pz-to-wgs=" + Joined(preset.pzToWgs);
}

std::string AsFile(const geodesy::ElementPreset& preset) {
  std::string file = "# " + std::string(preset.name) + "\n";
  const char* names[] = {"dX", "dY", "dZ", "wx", "wy", "wz", "m"};
  for (int i = 6; i >= 0; --i) {
    file += "pz_to_wgs." + std::string(names[i]) + " = " + std::string(preset.pzToWgs[i]) + "\n";
    file += "\tsk42_to_pz." + std::string(names[i]) + "=" + std::string(preset.sk42ToPz[i]) +
            "  # SK-42\r\n\n";
  }
  return file;
}

TEST(CliElements, EachPresetIsItsTextsWhetherNamedGivenAsOptionsOrAsAFile) {
  ScratchDirectory dir;
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.arguments);
    const ProgramRun defaults = dir.Run(command.arguments, command.rows);
    ASSERT_EQ(defaults.exitCode, 0) << defaults.err;
    for (const geodesy::ElementPreset& preset : geodesy::kElementPresets) {
      SCOPED_TRACE(preset.name);
      dir.Write("elements.txt", "\xEF\xBB\xBF" + AsFile(preset));
      const ProgramRun named =
          dir.Run(command.arguments + std::string(" --elements ") + std::string(preset.name),
                  command.rows);
      EXPECT_EQ(named.exitCode, 0) << named.err;
      EXPECT_EQ(dir.Run(command.arguments + AsOptions(preset), command.rows).out, named.out);
      EXPECT_EQ(dir.Run(command.arguments + std::string(" --elements-file ") +
                            dir.Path("elements.txt"),
                        command.rows)
                    .out,
                named.out);
      if (preset.name == "gost-r-51794-2001")
        EXPECT_EQ(named.out, defaults.out);
      else
        EXPECT_NE(named.out, defaults.out);
    }
  }
}

TEST(CliElements, AStagesOwnOptionReplacesThatStageOfAPresetOnly) {
  ScratchDirectory dir;
  const geodesy::ElementPreset& of2001 = *geodesy::FindElementPreset("gost-r-51794-2001");
  const geodesy::ElementPreset& of2017 = *geodesy::FindElementPreset("gost-32453-2017");
  const std::string wgs = "wgs-to-sk42 --zone auto";
  const std::string mixed = dir.Run(wgs + " --sk42-to-pz=" + Joined(of2001.sk42ToPz) +
                                        " --pz-to-wgs=" + Joined(of2017.pzToWgs),
                                    kGeodeticRows)
                                .out;
  EXPECT_EQ(dir.Run(wgs + " --elements gost-32453-2017 --sk42-to-pz=" + Joined(of2001.sk42ToPz),
                    kGeodeticRows)
                .out,
            mixed);
  EXPECT_EQ(dir.Run(wgs + " --pz-to-wgs=" + Joined(of2017.pzToWgs) + " --elements " +
                        std::string(of2001.name),
                    kGeodeticRows)
                .out,
            mixed);
}

TEST(CliElements, SevenPzToWgsValuesWithoutRotationsAboutXAndYAreTheFive) {
  ScratchDirectory dir;
  const std::string wgs = "wgs-to-sk42 --zone auto --pz-to-wgs ";
  const std::string five = dir.Run(wgs + "-1.08,-0.27,-0.90,-0.16,-0.12e-6", kGeodeticRows).out;
  EXPECT_EQ(dir.Run(wgs + "-1.08,-0.27,-0.90,0,0,-0.16,-0.12e-6", kGeodeticRows).out, five);
  EXPECT_NE(dir.Run(wgs + "-1.08,-0.27,-0.90,0.0023,0,-0.16,-0.12e-6", kGeodeticRows).out, five);
  EXPECT_NE(dir.Run(wgs + "-1.08,-0.27,-0.90,0,-0.00354,-0.16,-0.12e-6", kGeodeticRows).out,
            five);
}

struct BadElements {
  const char* name;
  std::string arguments;  // after the command
  std::string file;       // written to e.txt, when not empty
  std::string message;
};

const std::string kAllButLast =
    "sk42_to_pz.dX = 25\nsk42_to_pz.dY = -141\nsk42_to_pz.dZ = -80\nsk42_to_pz.wx = 0\n"
    "sk42_to_pz.wy = -0.35\nsk42_to_pz.wz = -0.66\nsk42_to_pz.m = 0\npz_to_wgs.dX = -1.08\n"
    "pz_to_wgs.dY = -0.27\npz_to_wgs.dZ = -0.90\npz_to_wgs.wx = 0\npz_to_wgs.wy = 0\n"
    "pz_to_wgs.wz = -0.16\n";

const BadElements kBadElements[] = {
    {"unknown_preset", "--elements gost-r-51794", "",
     "--elements: 'gost-r-51794' is not one of gost-r-51794-2001, gost-r-51794-2008, "
     "gost-32453-2017"},
    {"preset_and_file", "--elements gost-32453-2017 --elements-file e.txt", kAllButLast,
     "give either --elements or --elements-file, not both"},
    {"six_pz_to_wgs_values", "--pz-to-wgs 1,2,3,4,5,6", "",
     "--pz-to-wgs: expected 7 numbers separated by commas (dX,dY,dZ,wx,wy,wz,m) or 5 "
     "(dX,dY,dZ,wz,m), got 6"},
    {"bad_seventh_pz_to_wgs_value", "--pz-to-wgs 1,2,3,4,5,6,7e", "",
     "--pz-to-wgs: '7e' is not a valid floating point value"},
    {"no_such_file", "--elements-file absent.txt", "",
     "absent.txt: cannot open: No such file or directory"},
    {"directory", "--elements-file .", "", ".: cannot read: Is a directory"},
    {"missing_element", "--elements-file e.txt", kAllButLast,
     "e.txt: missing pz_to_wgs.m; all 14 elements are needed"},
    {"empty_file", "--elements-file e.txt", "\n# nothing\n",
     "e.txt: missing sk42_to_pz.dX, sk42_to_pz.dY, sk42_to_pz.dZ, sk42_to_pz.wx, sk42_to_pz.wy, "
     "sk42_to_pz.wz, sk42_to_pz.m, pz_to_wgs.dX, pz_to_wgs.dY, pz_to_wgs.dZ, pz_to_wgs.wx, "
     "pz_to_wgs.wy, pz_to_wgs.wz, pz_to_wgs.m; all 14 elements are needed"},
    {"bad_value", "--elements-file e.txt", kAllButLast + "pz_to_wgs.m =  -0,12e-6\n",
     "e.txt:14:16: pz_to_wgs.m: '-0,12e-6' is not a valid floating point value"},
    {"value_beyond_a_double", "--elements-file e.txt", kAllButLast + "pz_to_wgs.m = 1e400\n",
     "e.txt:14:15: pz_to_wgs.m: Floating point overflow"},
    {"no_value", "--elements-file e.txt", kAllButLast + "pz_to_wgs.m = # later\n",
     "e.txt:14:15: pz_to_wgs.m: no value"},
    {"unknown_element", "--elements-file e.txt", "  sk42_to_pz.dx = 25\n",
     "e.txt:1:3: unknown element 'sk42_to_pz.dx'; the elements are sk42_to_pz.* and pz_to_wgs.* "
     "with * one of dX, dY, dZ, wx, wy, wz, m"},
    {"no_equals_sign", "--elements-file e.txt", "sk42_to_pz.dX 25\n",
     "e.txt:1:1: expected ELEMENT = VALUE, as in 'sk42_to_pz.dX = 25'"},
    {"given_twice", "--elements-file e.txt", kAllButLast + "sk42_to_pz.wy = -0.35\n",
     "e.txt:14:1: sk42_to_pz.wy is given twice (first on line 5)"},
    {"too_large", "--elements-file e.txt", std::string(70000, '#'),
     "e.txt: larger than 64 KiB; an elements file holds 14 lines"},
};

TEST(CliElements, BadElementsAreAUsageErrorNamingWhatIsWrongAndWhere) {
  for (const BadElements& bad : kBadElements) {
    SCOPED_TRACE(bad.name);
    ScratchDirectory dir;
    if (!bad.file.empty()) dir.Write("e.txt", bad.file);
    const ProgramRun run = dir.Run("wgs-to-sk42 --zone auto " + bad.arguments, kGeodeticRows);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "perevod-cli: " + bad.message + "\nTry 'perevod-cli --help'.\n");
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace cli_elements_test

// The command line writes, text for text, what the main window writes for the
// same point where both write the same quantity in the same format: the parts
// of an angle in degrees, minutes and seconds, and X and Y.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "tests/ui/Windows.h"

using namespace cli_test;

namespace {

struct Dms {
  std::string degrees, minutes, seconds;
};

struct Point {
  Dms b, l;
  std::string h;
  std::string axialMeridian;
};

// SK-42 points, typed into the window as its fields; the datum commands take
// them for WGS-84 points too.
const Point kPoints[] = {
    {{"55", "08", "09.35208"}, {"61", "41", "43.16342"}, "193.944", "63"},
    {{"55", "8", "7.9763"}, {"61", "41", "47.7619"}, "215.9003", "63"},
    {{"-55", "-8", "-9.35208"}, {"61", "41", "43.16342"}, "193.944", "63"},
    {{"43", "15", "30"}, {"76", "57", "0"}, "850", "75"},
    {{"70", "30", "15.5"}, {"60", "1", "0.25"}, "0", "57"},
    {{"0", "0", "0.5"}, {"63", "0", "0"}, "-12.5", "63"},
    {{"-33", "-55", "-12.345"}, {"18", "25", "7.125"}, "10", "21"},
    {{"59", "59", "59.99999"}, {"29", "59", "59.99999"}, "100", "27"},
    {{"0", "-30", "0"}, {"-0", "-0", "-3.6"}, "1", "3"},
    {{"64", "33", "12.9876"}, {"40", "30", "44.4444"}, "12345.678", "39"},
};

// The window's sign: on every part that is not zero.
std::string Signed(bool negative, const std::string& part) {
  const bool zero = part.find_first_of("123456789") == std::string::npos;
  return negative && !zero ? "-" + part : part;
}

std::string WithoutPadding(const std::string& part) {
  return part.size() > 1 && part[0] == '0' && part[1] != '.' ? part.substr(1) : part;
}

// 55°08'07.93169" as the window's three fields.
Dms WindowFields(const std::string& text) {
  const bool negative = text.starts_with('-');
  const std::size_t start = negative ? 1 : 0;
  const std::size_t degree = text.find("°");
  const std::size_t minute = text.find('\'');
  const std::string degrees = text.substr(start, degree - start);
  const std::string minutes = text.substr(degree + 2, minute - degree - 2);
  const std::string seconds = text.substr(minute + 1, text.size() - minute - 2);
  return {Signed(negative, degrees), Signed(negative, WithoutPadding(minutes)),
          Signed(negative, WithoutPadding(seconds))};
}

// The fields a command line run appended to the single row of its input.
std::vector<std::string> Appended(const std::string& arguments, const std::string& row,
                                  std::size_t inputFields) {
  ScratchDirectory dir;
  const ProgramRun run = dir.Run(arguments, row + "\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> fields;
  std::string line = run.out.substr(0, run.out.find('\n'));
  for (std::size_t start = 0;;) {
    const std::size_t semicolon = line.find(';', start);
    fields.push_back(line.substr(start, semicolon - start));
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  return {fields.begin() + static_cast<std::ptrdiff_t>(inputFields), fields.end()};
}

std::string AsText(const Dms& a) { return a.degrees + " " + a.minutes + " " + a.seconds; }

// An angle of the window typed as one text: the sign once in front.
std::string CliAngle(const Dms& a) {
  const auto magnitude = [](const std::string& p) { return p.starts_with('-') ? p.substr(1) : p; };
  const bool negative = a.degrees.starts_with('-') || a.minutes.starts_with('-') ||
                        a.seconds.starts_with('-');
  return (negative ? "-" : "") + magnitude(a.degrees) + " " + magnitude(a.minutes) + " " +
         magnitude(a.seconds);
}

void Type(Windows& w, const char* d, const char* m, const char* s, const Dms& a) {
  w.Type(d, a.degrees);
  w.Type(m, a.minutes);
  w.Type(s, a.seconds);
}

void ExpectFields(Windows& w, const char* d, const char* m, const char* s, const Dms& a) {
  EXPECT_EQ(AsText(a), w.Text(d) + " " + w.Text(m) + " " + w.Text(s));
}

TEST(CliWindow, DatumCommandsWriteTheWindowsAngleParts) {
  for (const Point& p : kPoints) {
    const std::string row = CliAngle(p.b) + ";" + CliAngle(p.l) + ";" + p.h;
    SCOPED_TRACE(row);
    Windows w;
    Type(w, "Edit8", "Edit9", "Edit10", p.b);
    Type(w, "Edit11", "Edit12", "Edit13", p.l);
    w.Type("Edit14", p.h);
    w.Click("Button2");
    const std::vector<std::string> wgs = Appended("sk42-to-wgs --angles dms", row, 3);
    ASSERT_EQ(wgs.size(), 3u);
    ExpectFields(w, "Edit1", "Edit2", "Edit3", WindowFields(wgs[0]));
    ExpectFields(w, "Edit4", "Edit5", "Edit6", WindowFields(wgs[1]));

    Type(w, "Edit1", "Edit2", "Edit3", p.b);
    Type(w, "Edit4", "Edit5", "Edit6", p.l);
    w.Type("Edit7", p.h);
    w.Click("Button1");
    const std::vector<std::string> sk =
        Appended("wgs-to-sk42 --angles dms --zone auto --columns 1,2,3", row, 3);
    ASSERT_EQ(sk.size(), 5u);
    ExpectFields(w, "Edit8", "Edit9", "Edit10", WindowFields(sk[0]));
    ExpectFields(w, "Edit11", "Edit12", "Edit13", WindowFields(sk[1]));
    EXPECT_TRUE(w.errors.texts.empty());
  }
}

TEST(CliWindow, PlaneCommandsWriteTheWindowsXYAndAngleParts) {
  for (const Point& p : kPoints) {
    const std::string row = CliAngle(p.b) + ";" + CliAngle(p.l);
    SCOPED_TRACE(row + " at " + p.axialMeridian);
    Windows w;
    Type(w, "Edit8", "Edit9", "Edit10", p.b);
    Type(w, "Edit11", "Edit12", "Edit13", p.l);
    w.Type("Edit17", p.axialMeridian);
    w.Click("Button3");
    const std::vector<std::string> plane =
        Appended("sk42-to-plane --axial-meridian " + p.axialMeridian, row, 2);
    ASSERT_EQ(plane.size(), 2u);
    EXPECT_EQ(plane[0], w.Text("Edit15"));
    EXPECT_EQ(plane[1], w.Text("Edit16"));

    w.Click("Button4");
    const std::vector<std::string> sk = Appended(
        "plane-to-sk42 --angles dms --axial-meridian " + p.axialMeridian,
        w.Text("Edit15") + ";" + w.Text("Edit16"), 2);
    ASSERT_EQ(sk.size(), 2u);
    ExpectFields(w, "Edit8", "Edit9", "Edit10", WindowFields(sk[0]));
    ExpectFields(w, "Edit11", "Edit12", "Edit13", WindowFields(sk[1]));
    EXPECT_TRUE(w.errors.texts.empty());
  }
}

}  // namespace

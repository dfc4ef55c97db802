// The ground-floor file helpers against hostile and damaged files: the XML
// loader and the log.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/log.h"
#include "base/xml.h"
#include "platform/files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests within one program reuse the name, so the constructor clears what is left.
    fs::path path = fs::temp_directory_path() / ("qm_hostile_" + std::to_string(::getpid()));
    TempFolder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The error_code form does not throw on file errors, which in a destructor would end the
        // program. remove_all deletes links themselves, not what they point to.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void writeBytes(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the caller opens the file.
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The document in UTF-16 (with its byte-order mark), as a clumsy or hostile
// editor would save it.
std::string utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
    // Each ASCII character becomes two bytes: '<' is 3C 00 little-endian and 00 3C big-endian.
    // Other characters would need a real conversion.
    for (char c : ascii) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

// b is made of repeated references to a, so each use of b expands to many times its own length.
const std::string kLaughs =
    "<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE PlayerData [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">"
    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
    "<PlayerData><MF_OPTIONS/><SceneObjects/><Level name=\"&b;\"/></PlayerData>";

// The exact reason is checked so that a refusal for bad syntax or encoding does not pass. In
// UTF-16 a zero byte sits between the letters, so a plain byte search for the declaration would
// miss it.
TEST(XmlHostile, EntityDeclarationsAreRefusedWhateverTheEncoding) {
    std::string plain = kLaughs;
    // The declared encoding has to match the plain bytes, or the document could be refused for
    // that instead of for its entities.
    plain.replace(plain.find("UTF-16"), 6, "UTF-8");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8", plain},
        {"UTF-16 little-endian", utf16(kLaughs, false)},
        {"UTF-16 big-endian", utf16(kLaughs, true)},
        {"parameter entity", "<!DOCTYPE x [<!ENTITY % p \"<!ENTITY q 'x'>\"> %p;]><x>&q;</x>"},
        {"external entity", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(XmlDocument::parse(c.bytes, &why)) << c.what;
        EXPECT_EQ(why, "document declares entities") << c.what;
    }
    // A document type without declarations, and UTF-16 itself, are fine.
    auto doc =
        XmlDocument::parse(utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><!DOCTYPE a><a b=\"c\">&amp;</a>", false));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root().attrOr("b", ""), "c");
    // XML predefines this entity, so it needs no declaration and is still expanded.
    EXPECT_EQ(doc->root().text(), "&");
}

TEST(XmlHostile, LoadRefusesFoldersDevicesPipesAndOversizedFiles) {
    TempFolder t;
    fs::create_directory(t.path / "sounds.xml");
    fs::create_symlink("/dev/zero", t.path / "zero.xml");
    // Opening a pipe for reading normally waits for a writer, and none comes here.
    ASSERT_EQ(::mkfifo((t.path / "pipe.xml").c_str(), 0600), 0);
    writeBytes(t.path / "big.xml", "<a>" + std::string(2000, 'x') + "</a>");
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"sounds.xml", "folder"}, {"zero.xml", "device"},         {"pipe.xml", "pipe"},
        {"big.xml", "too large"}, {"absent.xml", "no such file"},
    };
    for (const auto& c : cases) {
        std::string why;
        // big.xml is 3 + 2000 + 4 = 2007 bytes: over this limit of 1000 but under the 4000 used
        // below, where it loads.
        EXPECT_FALSE(XmlDocument::load(t.path / c.name, &why, 1000)) << c.name;
        EXPECT_NE(why.find(c.name), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    EXPECT_TRUE(XmlDocument::load(t.path / "big.xml", nullptr, 4000));
}

// Text that is not UTF-8 (a file name read from a folder listing) must never
// reach the disk inside a document that would not read back.
TEST(XmlHostile, ADocumentThatWouldNotReadBackIsNotSerialized) {
    XmlDocument doc;
    XmlNode root = doc.createRoot("PlayerData");
    // A lone E9 byte is not valid UTF-8; setAttr takes it and the refusal comes at
    // serializeChecked.
    root.addChild("Level").setAttr("name", "Caf\xe9");
    std::string why;
    EXPECT_FALSE(doc.serializeChecked(&why));
    EXPECT_NE(why.find("would not read back"), std::string::npos);

    XmlDocument good;
    good.createRoot("PlayerData").addChild("Level").setAttr("name", "Caf\xc3\xa9");
    auto text = good.serializeChecked();
    ASSERT_TRUE(text);
    EXPECT_EQ(XmlDocument::parse(*text)->root().child("Level").attrOr("name", ""), "Caf\xc3\xa9");
}

TEST(LogHostile, ALogThatIsALinkIsNotFollowed) {
    TempFolder t;
    writeBytes(t.path / "precious.txt", "keep me");
    fs::create_symlink(t.path / "precious.txt", t.path / "log.txt");
    ASSERT_EQ(::mkfifo((t.path / "pipe.txt").c_str(), 0600), 0);
    Log log;
    log.setQuiet(true);
    EXPECT_FALSE(log.open(t.path / "log.txt"));
    EXPECT_FALSE(log.open(t.path / "pipe.txt"));  // refused at once, not waited on
    // Logging must still work after both refusals, and this text must not reach the linked file.
    log.line("a line");
    EXPECT_EQ(files::readFile(t.path / "precious.txt"), "keep me");
    EXPECT_TRUE(log.saw("Cannot create log file"));

    // A plain log file is truncated and written as before.
    writeBytes(t.path / "plain.txt", std::string(500, 'o'));
    ASSERT_TRUE(log.open(t.path / "plain.txt"));
    log.close();
    const std::string text = files::readFile(t.path / "plain.txt").value_or("");
    EXPECT_EQ(text.rfind(">> Morvish Framework - Start up\r\n", 0), 0u);
    EXPECT_EQ(text.find("ooo"), std::string::npos);
}

}  // namespace
}  // namespace qm

// Fuzz entry points of the INI reader and of the two stores built on INI-like files.
#include "fuzz/entries/FuzzTarget.h"
#include "fuzz/entries/ScratchFile.h"

#include "platform/files/IniDocument.h"
#include "platform/files/Profile.h"
#include "platform/files/RegistryStore.h"
#include "ui/skin/SpriteConfig.h"

#include <glib.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace telvara::fuzz {

namespace {

// The most entries of one kind a fuzzed sprite configuration is loaded with.
constexpr int kFuzzedSpriteEntries = 64;

// Lookups every input is checked with: the names the client itself reads.
const std::vector<std::pair<std::string, std::string>> kKnownKeys = {
    {"Setting", "winWidth"}, {"Setting", "memberUser"}, {"Setting", "defaultSkin"},
    {"Skin", "SkinPath"},    {"SetCount", "ImgCount"},  {"update", "version"},
};

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return g_ascii_tolower(x) == g_ascii_tolower(y); });
}

// A short piece of the input to use as a name or value: bytes [from, from + length).
std::string Piece(std::string_view text, size_t from, size_t length)
{
    return from < text.size() ? std::string(text.substr(from, length)) : std::string();
}

std::map<std::pair<std::string, std::string>, std::optional<std::string>> KnownValues(const profile::IniDocument& doc)
{
    std::map<std::pair<std::string, std::string>, std::optional<std::string>> values;
    for (const auto& [section, key] : kKnownKeys) {
        auto value = doc.Find(section, key);
        values[{section, key}] = value ? std::optional<std::string>(*value) : std::nullopt;
    }
    return values;
}

// Setting one key must read back, and must leave every other key as it was.
FuzzProblem CheckSet(const std::string& text, const std::string& section, const std::string& key,
                     const std::string& value)
{
    profile::IniDocument doc(text);
    const auto before = KnownValues(doc);
    if (!doc.Set(section, key, value))
        return std::nullopt;
    const profile::IniDocument reread(doc.Text());
    const auto found = reread.Find(section, key);
    if (!found || *found != TrimBlanks(value))
        return "a value set for [" + section + "] " + key + " does not read back";
    for (const auto& [name, old] : before) {
        if (SameName(name.first, section) && SameName(name.second, key))
            continue;
        const auto now = reread.Find(name.first, name.second);
        const bool same = now ? (old && *old == *now) : !old;
        if (!same)
            return "setting [" + section + "] " + key + " changed [" + name.first + "] " + name.second;
    }
    return std::nullopt;
}

} // namespace

FuzzProblem FuzzIniDocument(std::span<const std::uint8_t> input)
{
    const std::string text = AsText(input);
    const profile::IniDocument doc(text);
    if (doc.Text() != text)
        return std::string("parsing changed the document's bytes");
    for (const auto& [section, key] : kKnownKeys) {
        if (doc.GetString(section, key, "default").size() >= profile::kTextBufferSize)
            return "[" + section + "] " + key + " is longer than the read buffer";
        doc.GetInt(section, key, -1);
    }
    if (auto problem = CheckSet(text, "Setting", "memberUser", "ABCD =;[x]"))
        return problem;
    // Names and a value taken from the input reach the corners of the name rules.
    return CheckSet(text, Piece(text, 0, 8), Piece(text, 8, 8), Piece(text, 16, 24));
}

FuzzProblem FuzzSpriteConfig(std::span<const std::uint8_t> input)
{
    static const ScratchFile file("spriteConfig.ini");
    const std::string text = AsText(input);
    // Every key of every entry reads the file afresh, so large counts make an input slow without
    // reaching new code; the cap on counts has tests of its own.
    const profile::IniDocument doc(text);
    for (const char* count : {"ImgCount", "TxtCount", "BtnCount"}) {
        if (doc.GetInt("SetCount", count, 0) > kFuzzedSpriteEntries)
            return std::nullopt;
    }
    if (!file.Write(text))
        return std::nullopt;
    SpriteConfig config;
    if (!config.Load(file.Path()))
        return std::string("a readable configuration file did not load");
    for (int count : {config.GetImgCount(), config.GetTxtCount(), config.GetBtnCount()}) {
        if (count < 0 || count > kMaxSpriteEntries)
            return "entry count " + std::to_string(count) + " is out of range";
    }
    if (config.SkinFolder() != doc.GetString("Skin", "SkinPath", ""))
        return std::string("the skin folder differs from the profile reader's value");
    for (const ImageEntry& image : config.Images()) {
        if (image.path.size() >= profile::kTextBufferSize || image.description.size() >= profile::kTextBufferSize)
            return std::string("an image entry's text is longer than the read buffer");
    }
    for (const TextEntry& entry : config.Texts()) {
        if (entry.text.size() >= profile::kTextBufferSize || entry.fontFace.size() >= profile::kTextBufferSize)
            return std::string("a text entry's text is longer than the read buffer");
    }
    return std::nullopt;
}

FuzzProblem FuzzRegistryStore(std::span<const std::uint8_t> input)
{
    static const ScratchFile file("registry.ini");
    const std::string text = AsText(input);
    if (!file.Write(text))
        return std::nullopt;
    RegistryStore store(file.Path());
    if (store.Probe() != RegistryLoad::Loaded)
        return std::string("a readable store file was not loaded");

    // The first header of the input names a key that certainly has lines of its own.
    std::vector<std::string> keys = {"Software\\Veltrano\\Stock", ""};
    const size_t open = text.find('[');
    const size_t close = open == std::string::npos ? open : text.find(']', open);
    if (close != std::string::npos)
        keys.push_back(text.substr(open + 1, close - open - 1));

    const std::string name = "fuzz=Name%;\n" + Piece(text, 0, 6);
    const RegistryValue written = RegistryValue::FromText(Piece(text, 6, 40), RegistryType::ExpandString);
    for (const std::string& key : keys) {
        std::map<std::string, RegistryValue> before;
        for (const std::string& valueName : store.ValueNames(key)) {
            auto value = store.GetValue(key, valueName);
            if (!value)
                return "listed value " + valueName + " cannot be read";
            before.emplace(valueName, *value);
        }
        if (!store.SetValue(key, name, written))
            return "the store file could not be written";
        if (store.GetValue(key, name) != written)
            return std::string("a written value does not read back");
        for (const auto& [valueName, value] : before) {
            if (SameName(valueName, name))
                continue;
            if (store.GetValue(key, valueName) != value)
                return "writing a value changed value " + valueName;
        }
        if (!store.DeleteValue(key, name) || store.GetValue(key, name))
            return std::string("a written value could not be deleted");
    }
    return std::nullopt;
}

} // namespace telvara::fuzz

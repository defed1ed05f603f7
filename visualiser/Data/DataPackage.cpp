/*
 * Stores styles as text config files in the style folder, one section per styleable and group
 * named "styleable.group"; a name with no dot means group "Standard". Each value is one entry
 * keyed "dataId#index", and its spreading and modifiers go under the suffixes "spread" and
 * "modifier#j". LoadStyle matches each section to the screen or the visual through the lookup and
 * fills the items that the style object already holds. SaveStyle builds the whole file in memory
 * before writing it. Modifiers travel as 14 fields separated by semicolons. LoadStyle, SaveStyle,
 * DeleteStyleFile and GetStyleNames check the style name before touching files.
 */
#include "visualiser/Data/DataPackage.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/GameUtil/ConfigFile.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace Vistrel {

using Common::MyLog;
using Common::Vector3;

namespace {

const char* const StyleFolder = "styles//";
const char* const StyleExtension = ".txt";

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Vector3ToString(const Vector3& v) {
    return DataPackage::NumberToString(v.x) + ";" + DataPackage::NumberToString(v.y) + ";" +
           DataPackage::NumberToString(v.z);
}

// An empty lookup yields null for every id, so loading then skips every section and saving throws
// at the first visual.
IStyleable* FindStyleable(const StyleableLookup& styleables, VT_ObjectID id) {
    return styleables ? styleables(id) : nullptr;
}

// The entries of a section that belong to an item, with the key's rest
// after its first "#".
struct ItemEntry {
    std::string rest;
    const Common::ConfigData* data;
};

// The key must be exactly the item id followed by "#": for id "color", "color#0" and
// "color#0spread" match with rests "0" and "0spread", while "colorX#0" and "col#0" don't.
std::vector<ItemEntry> EntriesOf(const Common::ConfigGroup& section, const std::string& dataId) {
    std::vector<ItemEntry> entries;
    for (const auto& data : section.DataList()) {
        const std::string& key = data->Key();
        const size_t hash = key.find('#');
        // A key without "#" is never written; it is no value of the item.
        if (hash == std::string::npos || key.compare(0, hash, dataId) != 0 || hash != dataId.size()) continue;
        entries.push_back({key.substr(hash + 1), data.get()});
    }
    return entries;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Entries count in file order. Rests containing "spread" become spreading and all others become
// values. With no values the item keeps its old ones, but its spreading is always replaced, by
// null when there is none.
void ReadFloatItem(const std::vector<ItemEntry>& entries, StyleDataItem<float>& item) {
    auto values = std::make_shared<std::vector<float>>();
    auto spreading = std::make_shared<std::vector<float>>();
    for (const auto& entry : entries) {
        (Contains(entry.rest, "spread") ? spreading : values)->push_back(entry.data->AsFloat());
    }
    if (!values->empty()) item.SetValues(values);
    item.SetDataSpreading(spreading->empty() ? nullptr : spreading);
}

// Sorts entries three ways: "spread" first, then "modifier", and the rest are parsed as vectors; a
// malformed modifier throws out of LoadStyle.
void ReadVector3Item(const std::vector<ItemEntry>& entries, StyleDataItem<Vector3>& item) {
    auto values = std::make_shared<std::vector<Vector3>>();
    auto spreading = std::make_shared<std::vector<float>>();
    auto modifiers = std::make_shared<std::vector<StyleDataModifierPtr>>();
    for (const auto& entry : entries) {
        if (Contains(entry.rest, "spread")) {
            spreading->push_back(entry.data->AsFloat());
        } else if (Contains(entry.rest, "modifier")) {
            modifiers->push_back(DataPackage::ParseModifier(entry.data->Value()));
        } else {
            values->push_back(entry.data->AsVector3());
        }
    }
    if (!values->empty()) item.SetValues(values);
    item.SetDataSpreading(spreading->empty() ? nullptr : spreading);
    if (!modifiers->empty()) item.SetModifiers(modifiers);
    // Only single values can be modified: an array's modifiers would never run.
    if (item.GetModifierCount() > 0 && (item.GetCount() != 1 || item.GetDataSpreading())) {
        MyLog::Warning("Modifiers of '" + item.GetDataId() + "' dropped: only single values take modifiers");
        item.SetModifiers(nullptr);
    }
}

// Every entry is a text value, whatever its suffix; text items have neither spreading nor
// modifiers.
void ReadTextItem(const std::vector<ItemEntry>& entries, StyleDataItem<std::string>& item) {
    auto values = std::make_shared<std::vector<std::string>>();
    for (const auto& entry : entries) {
        values->push_back(entry.data->Value());
    }
    if (!values->empty()) item.SetValues(values);
}

[[noreturn]] void ThrowUnknownType(Style_DataType type) {
    throw Common::Error("Style_DataType " + ToString(type) + " is unknown");
}

// The dynamic_cast throws std::bad_cast if an item's class doesn't match its declared data type.
void ReadItem(const Common::ConfigGroup& section, StyleDataItemBase& item) {
    const auto entries = EntriesOf(section, item.GetDataId());
    switch (item.GetDataType()) {
        case Style_DataType::type_float:
            ReadFloatItem(entries, dynamic_cast<StyleDataItem<float>&>(item));
            return;
        case Style_DataType::type_vector3:
            ReadVector3Item(entries, dynamic_cast<StyleDataItem<Vector3>&>(item));
            return;
        case Style_DataType::type_char:
            ReadTextItem(entries, dynamic_cast<StyleDataItem<std::string>&>(item));
            return;
    }
    ThrowUnknownType(item.GetDataType());
}

std::string ValueText(const StyleDataItemBase& item, int32_t index) {
    switch (item.GetDataType()) {
        case Style_DataType::type_float:
            return DataPackage::NumberToString(dynamic_cast<const StyleDataItem<float>&>(item).GetValue(index));
        case Style_DataType::type_vector3:
            return Vector3ToString(dynamic_cast<const StyleDataItem<Vector3>&>(item).GetValue(index));
        case Style_DataType::type_char: {
            std::string text = dynamic_cast<const StyleDataItem<std::string>&>(item).GetValue(index);
            // A line break would end the entry and corrupt the file.
            if (text.find_first_of("\r\n") != std::string::npos) {
                throw Common::Error("Text of '" + item.GetDataId() + "' holds a line break and can't be saved");
            }
            return text;
        }
    }
    ThrowUnknownType(item.GetDataType());
}

// For a Vector3 item "c" with two values, one modifier and spreading {0.5, 1}, this writes c#0,
// c#0modifier#0, c#0spread, c#1, c#1spread.
void WriteItem(Common::ConfigGroup& section, const StyleDataItemBase& item) {
    const auto& spreading = item.GetDataSpreading();
    const bool spread = spreading && !spreading->empty();
    // Throwing here aborts SaveStyle before anything is written, so the old file stays as it was.
    if (spread && static_cast<size_t>(item.GetCount()) != spreading->size()) {
        throw Common::Error("styleData.data.length mismatch to itemData.DataSpreading.length");
    }
    // Only Vector3 items take modifiers; another reader would take the lines
    // for values.
    const bool modifiers = item.GetDataType() == Style_DataType::type_vector3 && item.GetModifierCount() > 0;
    const std::string& id = item.GetDataId();
    for (int32_t i = 0; i < item.GetCount(); ++i) {
        const std::string index = std::to_string(i);
        section.AddData(id + "#" + index, ValueText(item, i));
        // Written once: repeated under every index, each reload would
        // multiply them.
        if (modifiers && i == 0) {
            const auto& list = *item.GetModifiers();
            for (size_t j = 0; j < list.size(); ++j) {
                if (!list[j]) throw Common::IllegalArgument("modifier of '" + id + "' is null");
                section.AddData(id + "#" + index + "modifier#" + std::to_string(j),
                                DataPackage::ModifierToString(*list[j]));
            }
        }
        if (spread) {
            section.AddData(id + "#" + index + "spread", DataPackage::NumberToString((*spreading)[i]));
        }
    }
}

}  // namespace

// The name "calm" becomes "styles//calm.txt".
std::string DataPackage::StylePath(const std::string& name) { return StyleFolder + name + StyleExtension; }

// Rejects an empty name, a leading dot, slashes, backslashes, control characters and DEL, so
// "../x" and "a/b" both fail.
void DataPackage::CheckStyleName(const std::string& name) {
    bool usable = !name.empty() && name.front() != '.';
    for (const unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) usable = false;
    }
    if (!usable) {
        throw Common::Error("Style name '" + name + "' can't be used as a file name");
    }
}

// A missing folder gives an empty list; names come back without their extension, in ListFiles
// order, and unusable ones are skipped with a warning.
std::vector<std::string> DataPackage::GetStyleNames() {
    MyLog::Info("Searching Styles...");
    std::vector<std::string> names;
    if (Common::File::FolderExists(StyleFolder)) {
        for (const auto& file : Common::File::ListFiles(StyleFolder)) {
            if (!EndsWith(file, StyleExtension)) continue;
            const std::string name = file.substr(0, file.size() - std::string(StyleExtension).size());
            try {
                CheckStyleName(name);
            } catch (const Common::Error& e) {
                MyLog::Warning(std::string("Skipping ") + StyleFolder + file + ": " + e.what());
                continue;
            }
            MyLog::Info("appending " + name);
            names.push_back(name);
        }
    }
    MyLog::Info("GetStyleNames Return");
    return names;
}

// The groups and items already inside the style decide what is read; file entries that no item
// asks for are ignored.
StyleDataPtr DataPackage::LoadStyle(StyleDataPtr style, const std::string& name, const StyleableLookup& styleables) {
    if (!style) throw Common::Error("StyleData is null");
    CheckStyleName(name);
    const Common::ConfigFile config(StylePath(name));
    style->SetName(name);

    for (const auto& section : config.Groups()) {
        const std::string& sectionName = section->Name();
        MyLog::Info("Loading Group: " + sectionName);
        // The split is at the first dot: "abc.def.g" gives styleable "abc" and group "def.g".
        const size_t dot = sectionName.find('.');
        const std::string styleableName = sectionName.substr(0, dot);
        const std::string groupName = dot == std::string::npos ? "Standard" : sectionName.substr(dot + 1);

        MyLog::Info("Getting Visual: " + styleableName);
        IStyleable* styleable = nullptr;
        // Only the screen and the visual are tried, the screen first; the first one whose name
        // matches wins.
        for (const VT_ObjectID id : {VT_ObjectID::Screen, VT_ObjectID::Visual}) {
            IStyleable* candidate = FindStyleable(styleables, id);
            if (candidate && candidate->GetName() == styleableName) {
                styleable = candidate;
                break;
            }
        }
        // Sections nobody has are skipped: a stray section must not cost the
        // whole style.
        if (!styleable) {
            MyLog::Warning("Visual " + sectionName + " is unkown");
            continue;
        }
        const auto visual = style->GetVisual(styleable->GetObjectId());
        if (!visual) continue;  // GetVisual has warned
        const auto group = visual->GetGroup(groupName);
        if (!group) {
            MyLog::Warning("StyleGroup " + groupName + " of " + sectionName + " is unkown");
            continue;
        }

        MyLog::Info("StyleGroup " + groupName + ", items.length = " + std::to_string(group->GetItems().size()));
        for (const auto& item : group->GetItems()) {
            MyLog::Info("Setting data: " + item->GetDataId());
            ReadItem(*section, *item);
        }
    }
    return style;
}

void DataPackage::SaveStyle(const StyleDataPtr& style, const StyleableLookup& styleables) {
    if (!style) throw Common::Error("styleData is null");
    const std::string& name = style->GetName();
    CheckStyleName(name);
    MyLog::Info("Saving Style " + name);

    // Built whole in memory: an error here leaves the old file untouched.
    Common::ConfigFile config;
    // Each visual needs a styleable in the lookup, since its name forms the section names.
    for (const auto& visual : style->GetVisuals()) {
        IStyleable* styleable = FindStyleable(styleables, visual->GetObjectId());
        if (!styleable) {
            throw Common::Error("VT_ObjectID " + ToString(visual->GetObjectId()) + " is no IStyleable");
        }
        const std::string styleableName = styleable->GetName();
        for (const auto& group : visual->GetGroups()) {
            auto section = config.AddGroup(styleableName + "." + group->GetName());
            for (const auto& item : group->GetItems()) {
                WriteItem(*section, *item);
            }
        }
    }

    std::error_code ignored;  // a failure shows when the file is written
    // The folder is made on demand; if that fails, config.Save is where the error shows.
    std::filesystem::create_directories(StyleFolder, ignored);
    config.Save(StylePath(name));
    MyLog::Info("Saving Style " + name + " done.");
}

void DataPackage::DeleteStyleFile(const std::string& name) {
    CheckStyleName(name);
    const std::string path = StylePath(name);
    if (!Common::File::Exists(path)) {
        throw Common::Error("file " + path + " not found");
    }
    std::error_code error;
    // Remove returns false when nothing was removed, and sets error when the call itself failed;
    // both count as failure.
    if (!std::filesystem::remove(path, error) || error) {
        throw Common::Error("Can't delete file " + path);
    }
}

std::shared_ptr<StyleDataModifier> DataPackage::ParseModifier(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Empty fields are kept, so "1;;2" gives three fields and a trailing ";" adds one more.
    for (;;) {
        const size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Fourteen fields: mode, first band, last band, threshold, step, then factor, random-from and
    // random-to as three numbers each.
    if (fields.size() != 14) {
        throw Common::Error("invalid Modifier(Vec3) data: " + text);
    }
    try {
        const auto i = [&](size_t n) { return Common::ConfigData::ReadInt(fields[n]); };
        const auto f = [&](size_t n) { return Common::ConfigData::ReadFloat(fields[n]); };
        return std::make_shared<StyleDataModifier>(Style_DataType::type_vector3, static_cast<Modifier_Mode>(i(0)), i(1),
                                                   i(2), f(3), f(4), Vector3(f(5), f(6), f(7)),
                                                   Vector3(f(8), f(9), f(10)), Vector3(f(11), f(12), f(13)));
    } catch (const std::exception& e) {
        // Any parse error is rethrown together with the whole modifier text.
        throw Common::Error("error creating Modifier(Vec3) from '" + text + "': " + e.what());
    }
}

std::string DataPackage::ModifierToString(const StyleDataModifierBase& modifier) {
    const auto* vec3 = dynamic_cast<const StyleDataModifier*>(&modifier);
    if (modifier.GetDataType() != Style_DataType::type_vector3 || !vec3) {
        throw Common::Error("modifier.DataType (" + ToString(modifier.GetDataType()) + ") is not support");
    }
    // Fields go in the same order ParseModifier reads them.
    return std::to_string(static_cast<int32_t>(vec3->GetMode())) + ";" + std::to_string(vec3->GetBandFrom()) + ";" +
           std::to_string(vec3->GetBandTo()) + ";" + NumberToString(vec3->GetThreshold()) + ";" +
           NumberToString(vec3->GetStep()) + ";" + Vector3ToString(vec3->GetFactor()) + ";" +
           Vector3ToString(vec3->GetRandomFrom()) + ";" + Vector3ToString(vec3->GetRandomTo());
}

std::string DataPackage::NumberToString(float value) {
    // Negative zero is written as "-" followed by the text of 0, so the sign is kept in the file.
    if (value == 0.0f && std::signbit(value)) {
        std::string text = "-";
        text += Common::Helper::FloatToString(0.0f, 7);
        return text;
    }
    return Common::Helper::FloatToString(value, 7);
}

bool DataPackage::StyleFileExists(const std::string& name) const {
    // Checks no name, unlike the other file operations, and logs the path it probes.
    const std::string path = StylePath(name);
    MyLog::Info("Reading File " + path);
    return Common::File::Exists(path);
}

}  // namespace Vistrel

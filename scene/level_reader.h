// Reads the object records of a level file into sprites and hotspots. Values
// become typed where they are read; a value that is not what the file format
// expects is reported with the file and the object's name, then read the
// lenient way (text that is not a number is 0). Every number is also checked
// against its field's range here (one table in level_reader.cpp) and clamped
// into it, so no later arithmetic on it can overflow.
#pragma once

#include <string>

#include "base/xml.h"
#include "math/math.h"

namespace qm {

class Log;
class Sprite;
class SceneObject;

class RecordReader {
public:
    RecordReader(const XmlNode& record, Log& log, std::string file);

    const std::string& objectName() const { return object_; }
    bool has(const char* element) const;
    // The element's text; "" when it is missing.
    std::string text(const char* element) const;
    int integer(const char* element) const;
    float decimal(const char* element) const;
    // Two decimals separated by a blank.
    Vec2 pair(const char* element) const;
    // A number read from inside a field's text (the sequence lists), checked
    // against the range of `field` like the others.
    int inRange(const char* field, int value) const;

    // Logs a fault of the record: "Level file F: object "N" " + what.
    void report(const std::string& what) const;

private:
    void reportBad(const char* element, const std::string& value) const;
    double clamped(const char* element, double value) const;

    XmlNode record_;
    Log& log_;
    std::string file_;
    std::string object_;
};

// Logs what in a level's list of records no scene can work with: no object
// at all, an object without a name, two objects of one kind under one name
// (lookups by name find only the first). Several hidden objects may share a
// name: that is how a scene counts them.
void reportRecordNames(const XmlNode& root, Log& log, const std::string& file);

// Fills the sprite's fields and image map from a "Sprite" record.
void readSpriteRecord(const RecordReader& in, Sprite& sprite);
// Fills the hotspot's fields from a "SceneObject" record (its corners are not
// normalised yet).
void readSceneObjectRecord(const RecordReader& in, SceneObject& hotspot);

}  // namespace qm

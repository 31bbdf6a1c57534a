#include "profiles/profile_shape.h"

#include "profiles/json_access.h"
#include "profiles/json_file.h"

namespace {

// What the readers take, written as a profile: "number" and "text" name a
// value's kind, an object the members it knows ("*" for every member not
// named), an array with one element the shape of each element.
constexpr const char* kProfileShape = R"({
    "profilename": "text",
    "profileUUID": "text",
    "Device": [{
        "LightInfo": {"*": "number"},
        "AudioLightInfo": {"*": "number"},
        "LightList": [{"*": "number"}],
        "KeyList": [{"*": "number"}],
        "DPIStages": {"StageActive": "number", "StageDPIs": [{"*": "number"}]},
        "SystemStages": {"*": "number"},
        "ReportStages": {"*": "number"},
        "CustomLightMode": {"CustomLightModeGroupIndex": "number", "LightColorInfo": [[{"*": "number"}]]},
        "SystemSetStages": {"*": "number"},
        "EQHzValueInfo": [[{"*": "number"}]],
        "CustomEQNameInfo": [{"Name": "text"}],
        "CustomEQHzValueInfo": [[{"*": "number"}]]
    }]
})";

bool HasKind(const Json::Value& value, const std::string& kind)
{
    if (kind == "number")
        return value.isNumeric() || value.isBool();
    return kind == "text" && value.isString();
}

// The shape of a member or element: what an object shape names for it, or
// its "*"; an array shape's one element; null (anything) when unknown.
const Json::Value& ShapeOfMember(const Json::Value& shape, const std::string& name)
{
    if (shape.isArray())
        return ElementOf(shape, 0);
    const Json::Value* named = shape.isObject() ? shape.find(name.data(), name.data() + name.size()) : nullptr;
    return named ? *named : MemberOf(shape, "*");
}

bool Matches(const Json::Value& value, const Json::Value& shape, int depth)
{
    if (value.isNull())
        return true;
    if (shape.isString())
        return HasKind(value, shape.asString());
    if (!value.isObject() && !value.isArray())
        return shape.isNull();
    const bool sameContainer = shape.isNull() || (shape.isObject() && value.isObject()) ||
                               (shape.isArray() && value.isArray());
    if (!sameContainer || depth >= kMaxProfileNesting)
        return false;
    for (auto member = value.begin(); member != value.end(); ++member) {
        if (!Matches(*member, ShapeOfMember(shape, member.name()), depth + 1))
            return false;
    }
    return true;
}

}  // namespace

bool HasProfileShape(const Json::Value& document)
{
    static const Json::Value shape = ParseJsonText(kProfileShape);
    return document.isObject() && Matches(document, shape, 1);
}

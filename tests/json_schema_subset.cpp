/*
 * Validates a JSON document against a schema by walking both together. The Validator keeps the
 * schema root so that references can be resolved, and check recurses through each keyword,
 * appending every broken rule to violations as "path: message". The path is JSON-pointer-like and
 * grows by "/name" or "/index" at each step down. Annotation keys are skipped, and any key outside
 * the known set is itself reported, so an unsupported rule can never pass silently.
 * schemaViolations runs one validator from the root with an empty path, and schemaViolationText
 * joins its results into lines.
 */
#include "json_schema_subset.h"

#include <fstream>
#include <regex>
#include <set>

using nlohmann::json;

namespace {

// Keys that carry no rule: skipped without looking at the value.
const std::set<std::string> kAnnotations = {"$schema", "$id", "$defs", "title", "description"};
// The only keywords enforced; any other schema key is reported as a violation at the current path.
const std::set<std::string> kKeywords
    = {"type", "const", "enum", "required", "properties", "additionalProperties", "items", "minimum", "pattern", "$ref"};

// Unknown type names return false, so a rule naming one always fails. "integer" also accepts a
// float with no fractional part: 3.0 equals its cast 3 and passes, while 3.5 becomes 3 and fails.
bool hasType(const json& value, const std::string& type)
{
    if (type == "object")
        return value.is_object();
    if (type == "array")
        return value.is_array();
    if (type == "string")
        return value.is_string();
    if (type == "boolean")
        return value.is_boolean();
    if (type == "null")
        return value.is_null();
    if (type == "number")
        return value.is_number();
    if (type == "integer")
        return value.is_number_integer() || (value.is_number_float() && value.get<double>() == static_cast<long long>(value.get<double>()));
    return false;
}

class Validator {
public:
    explicit Validator(const json& root)
        : root_(root)
    { }

    // Each schema key is applied on its own, and most keywords only act on values of the matching
    // kind: minimum skips non-numbers, and required skips non-objects. A kind mismatch is
    // therefore reported only by "type", once.
    void check(const json& schema, const json& value, const std::string& at)
    {
        for (const auto& [key, rule] : schema.items()) {
            if (kAnnotations.count(key))
                continue;
            // Reporting and continuing lets one pass collect every problem instead of stopping at
            // the first.
            if (!kKeywords.count(key)) {
                fail(at, "the schema uses \"" + key + "\", which this validator does not know");
                continue;
            }
            // The referenced definition is applied to the same value and path, and sibling
            // keywords still apply too. An unresolved reference yields an empty object, which
            // imposes nothing beyond the failure already recorded.
            if (key == "$ref")
                check(resolve(rule.get<std::string>(), at), value, at);
            else if (key == "type")
                checkType(rule, value, at);
            else if (key == "const" && value != rule)
                fail(at, "is not " + rule.dump());
            else if (key == "enum" && std::find(rule.begin(), rule.end(), value) == rule.end())
                fail(at, value.dump() + " is not one of " + rule.dump());
            else if (key == "minimum" && value.is_number() && value.get<double>() < rule.get<double>())
                fail(at, value.dump() + " is below " + rule.dump());
            else if (key == "pattern" && value.is_string()
                && !std::regex_search(value.get<std::string>(), std::regex(rule.get<std::string>())))
                fail(at, value.dump() + " does not match " + rule.dump());
            else if (key == "required" && value.is_object()) {
                // Each missing name is reported separately.
                for (const auto& name : rule)
                    if (!value.contains(name.get<std::string>()))
                        fail(at, "lacks \"" + name.get<std::string>() + "\"");
            } else if (key == "items" && value.is_array()) {
                for (std::size_t i = 0; i < value.size(); ++i)
                    check(rule, value[i], at + "/" + std::to_string(i));
            } else if (key == "properties" && value.is_object()) {
                for (const auto& [name, sub] : rule.items())
                    if (value.contains(name))
                        check(sub, value[name], at + "/" + name);
            } else if (key == "additionalProperties" && value.is_object()) {
                // Only names in this same schema's properties count as known.
                const json& known = schema.contains("properties") ? schema["properties"] : json::object();
                for (const auto& [name, sub] : value.items()) {
                    if (known.contains(name))
                        continue;
                    // false forbids every extra name, true allows them all, and a schema object
                    // validates each extra value at its own path.
                    if (rule.is_boolean()) {
                        if (!rule.get<bool>())
                            fail(at + "/" + name, "is not allowed");
                    } else {
                        check(rule, sub, at + "/" + name);
                    }
                }
            }
        }
    }

    std::vector<std::string> violations;

private:
    void checkType(const json& rule, const json& value, const std::string& at)
    {
        // A single name or a list; the value passes if any listed type matches, so ["string",
        // "null"] accepts null.
        const std::vector<std::string> types
            = rule.is_array() ? rule.get<std::vector<std::string>>() : std::vector<std::string> {rule.get<std::string>()};
        for (const std::string& type : types)
            if (hasType(value, type))
                return;
        fail(at, value.dump() + " is not of type " + rule.dump());
    }

    // Only local "#/$defs/<name>" references are followed. The text after the prefix is taken
    // literally as one key, and rfind with position 0 is a starts-with test.
    const json& resolve(const std::string& reference, const std::string& at)
    {
        // A static object, so the returned reference stays valid after the call.
        static const json kNothing = json::object();
        const std::string prefix = "#/$defs/";
        if (reference.rfind(prefix, 0) == 0 && root_.contains("$defs") && root_["$defs"].contains(reference.substr(prefix.size())))
            return root_["$defs"][reference.substr(prefix.size())];
        fail(at, "the reference " + reference + " cannot be resolved");
        return kNothing;
    }

    // The root path is empty and is shown as "/", so a missing "x" at the top reads "/: lacks
    // \"x\"".
    void fail(const std::string& at, const std::string& what) { violations.push_back((at.empty() ? "/" : at) + ": " + what); }

    // Held by reference, so the schema must outlive the validator; schemaViolations keeps it only
    // for the call.
    const json& root_;
};

} // namespace

// The schema serves both as the root for references and as the first rule set.
std::vector<std::string> schemaViolations(const json& schema, const json& document)
{
    Validator validator(schema);
    validator.check(schema, document, "");
    return validator.violations;
}

std::string schemaViolationText(const json& schema, const json& document)
{
    std::string text;
    for (const std::string& line : schemaViolations(schema, document))
        text += line + "\n";
    return text;
}

// A missing file or invalid JSON makes json::parse throw rather than return an empty value.
json readJsonFile(const std::string& path)
{
    std::ifstream in(path);
    return json::parse(in);
}

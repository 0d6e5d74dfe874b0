// Default material: validated descriptor and the combined contact coefficients.
#include "fluidsdk/material.h"

#include <algorithm>

#include "fluidsdk/descriptor_checks.h"

namespace fluidsdk {

namespace {

// Picks a contact coefficient from two values by the combine mode. NX_CM_AVERAGE, and any mode not
// listed, falls through to the mean. Both callers pass the same value twice, so MIN, MAX and
// AVERAGE return it unchanged, while MULTIPLY squares it: mu 0.5 gives 0.25.
float combine(NxCombineMode mode, float a, float b)
{
    switch (mode) {
    case NX_CM_MIN:
        return std::min(a, b);
    case NX_CM_MULTIPLY:
        return a * b;
    case NX_CM_MAX:
        return std::max(a, b);
    case NX_CM_AVERAGE:
        break;
    }
    return 0.5f * (a + b);
}

} // namespace

Material::Material(const ErrorReport& report)
    : report_(report)
{
    desc_.dynamicFriction = 0.5f;
    desc_.staticFriction = 0.5f;
    desc_.restitution = 0.0f;
}

bool Material::loadFromDesc(const NxMaterialDesc& desc)
{
    // A descriptor that fails the check leaves the stored one untouched.
    if (!checkMaterialDesc(desc, report_))
        return false;
    desc_ = desc;
    // The stored copy keeps no spring pointer, so saveToDesc always hands back a null spring.
    desc_.spring = nullptr;
    return true;
}

void Material::saveToDesc(NxMaterialDesc& desc) const { desc = desc_; }

// Both surfaces of a contact carry this one material.
float Material::contactFriction() const
{
    // The larger of the two friction coefficients stands for the contact.
    const float mu = std::max(desc_.staticFriction, desc_.dynamicFriction);
    return combine(desc_.frictionCombineMode, mu, mu);
}

float Material::contactRestitution() const { return combine(desc_.restitutionCombineMode, desc_.restitution, desc_.restitution); }

} // namespace fluidsdk

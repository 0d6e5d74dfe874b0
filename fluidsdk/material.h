// The scene's default material (index 0): friction and restitution of rigid-body contacts.
#pragma once

#include "fluidsdk/error_report.h"
#include "fluidsdk/fluid_sdk.h"

namespace fluidsdk {

class Material final : public NxMaterial {
public:
    explicit Material(const ErrorReport& report);
    bool loadFromDesc(const NxMaterialDesc& desc) override;
    void saveToDesc(NxMaterialDesc& desc) const override;

    // The coefficients of a contact between two surfaces of this material.
    float contactFriction() const;
    float contactRestitution() const;

private:
    const ErrorReport& report_;
    NxMaterialDesc desc_;
};

} // namespace fluidsdk

#include "geodesy/ElementPresets.h"

namespace geodesy {

const ElementPreset* FindElementPreset(std::string_view name) {
  for (const ElementPreset& preset : kElementPresets)
    if (preset.name == name) return &preset;
  return nullptr;
}

std::string ElementPresetNames() {
  std::string names;
  for (const ElementPreset& preset : kElementPresets)
    names += (names.empty() ? "" : ", ") + std::string(preset.name);
  return names;
}

}  // namespace geodesy

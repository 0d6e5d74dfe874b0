// The results dialog's template (132) and control ids.
#pragma once

#include "platform/dialog.h"

namespace results {

namespace results_ids {
inline constexpr int kClose = 1;
// These ids are how the dialog code finds each control in the template. Each must stay distinct
// from the others and from kNoControlId, or a lookup would reach the wrong control.
inline constexpr int kScoreLine = 1019;
inline constexpr int kRatesLine = 1030;
inline constexpr int kCompareScores = 1103;
inline constexpr int kEmittersLine = 1021;
inline constexpr int kThreadingLine = 1080;
inline constexpr int kDisplayLine = 1029;
inline constexpr int kSystemInfoGroup = 1022;
inline constexpr int kRenderer = 1023;
inline constexpr int kDrivers = 1024;
inline constexpr int kClocks = 1031;
inline constexpr int kCpu = 1025;
inline constexpr int kCpuSpeed = 1026;
inline constexpr int kMemory = 1027;
inline constexpr int kOs = 1028;
// The labels that carry ids are the ones the dialog code addresses by id.
inline constexpr int kPhysXVersionLabel = 1061;
inline constexpr int kPhysXVersion = 1033;
inline constexpr int kMultiGpuLabel = 1062;
inline constexpr int kGpuCount = 1034;
inline constexpr int kSubmitGroup = 1072;
inline constexpr int kLoginGroup = 1096;
inline constexpr int kEmailLabel = 1098;
inline constexpr int kEmail = 1054;
inline constexpr int kPasswordLabel = 1099;
inline constexpr int kPassword = 1055;
inline constexpr int kCreateAccount = 1097;
inline constexpr int kNickname = 1052;
inline constexpr int kSubmit = 1047;
inline constexpr int kOnlineScores = 1101;
inline constexpr int kBuildLine = 1032;
inline constexpr int kSiteLink = 1059;
} // namespace results_ids

// The score site's name in the dialog's texts.
inline constexpr const char* kScoreSiteName = "Cascadium Scores";

// Returns the one shared template, built on first use.
const platform::DialogTemplate& resultsDialogTemplate();

} // namespace results

#pragma once

#include <winlayer/guid.h>
#include <winlayer/handoff_layout.h>
#include <winlayer/types.h>

// The render filter's class identifiers, result codes and the names of the
// formats it reads.

namespace MS3DPrintDriver_Render_Filter {

// The classes the module serves.
constexpr CLSID CLSID_RenderFilter{
    0x84C82989, 0x7859, 0x4243, {0xA5, 0xFA, 0x94, 0xE7, 0x36, 0x4C, 0xBC, 0x83}};
constexpr CLSID CLSID_PrintTicketProvider{
    0x91723892, 0x45D2, 0x48E2, {0x9E, 0xC9, 0x56, 0x23, 0x79, 0xDA, 0xF9, 0x92}};
constexpr CLSID CLSID_OemUI{
    0xABCE80D7, 0x9F46, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};

// The software-trace provider: its name, control identifier and flags.
constexpr const char* kTraceProviderName = "MS3DPrintDriverRenderFilter";
constexpr GUID kTraceControlGuid{
    0xF88A9089, 0x4279, 0x4E4B, {0xA8, 0xB9, 0x44, 0x53, 0x64, 0x4B, 0xD5, 0x4B}};
constexpr uint32_t kTraceFlagError = 1;
constexpr uint32_t kTraceFlagEntry = 4;
// The environment variable that turns tracing on (see winlayer/trace.h).
constexpr const char* kTraceVariable = "MESHPIPE_TRACE";

// Model content the filter does not accept (a misplaced element, slices,
// protected resources, a document type, an integer past 32 bits).
constexpr HRESULT E_MODEL_UNSUPPORTED_CONTENT = static_cast<HRESULT>(0x83760002u);
// An item or component outside the build volume.
constexpr HRESULT E_MODEL_OUTSIDE_BUILD_VOLUME = static_cast<HRESULT>(0x83760001u);
// A default namespace other than the model format's.
constexpr HRESULT E_MODEL_WRONG_NAMESPACE = static_cast<HRESULT>(0xC00CE225u);
// Markup-compatibility attributes: a prefix that is not declared, and one
// that must be understood.
constexpr HRESULT E_MC_UNDECLARED_PREFIX = static_cast<HRESULT>(0x80510041u);
constexpr HRESULT E_MC_MUST_UNDERSTAND = static_cast<HRESULT>(0x8051003Eu);
// The model's XML is not well-formed (the reader stopped inside it).
constexpr HRESULT E_MODEL_MALFORMED_XML = static_cast<HRESULT>(0xC00CEE01u);
// The job was cancelled.
constexpr HRESULT E_JOB_CANCELLED = HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);
// A stream too long for a memory block.
constexpr HRESULT E_ARITHMETIC_OVERFLOW = HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW);
// A property-bag value of the wrong kind.
constexpr HRESULT E_PROPERTY_TYPE_MISMATCH = static_cast<HRESULT>(0x80020005u);
// BindPrinter with a version the provider does not speak.
constexpr HRESULT E_PT_VERSION_NOT_SUPPORTED = static_cast<HRESULT>(0x80040001u);

// The 3D-manufacturing format (2013/01) as the print path uses it.
constexpr const char* kModelNamespace = "http://schemas.microsoft.com/3dmanufacturing/core/2013/01";
constexpr const char* kMarkupCompatibilityNamespace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr const char* kModelRelationshipType =
    "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel";
constexpr const char* kPrintTicketRelationshipType =
    "http://schemas.microsoft.com/3dmanufacturing/2013/01/printticket";

// Print tickets and capabilities.
constexpr const char* kPrintSchemaFrameworkNamespace =
    "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
constexpr const char* kPrintSchemaKeywordsNamespace =
    "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
constexpr const char* kKeywords3DNamespace =
    "http://schemas.microsoft.com/3dmanufacturing/2013/01/pskeywords3d";
constexpr const char* kVantrellKeywordsNamespace =
    "http://download.vantrell.com/schemas/3dmanufacturing/2013/01/vwkeywords3d";
constexpr const char* kXmlSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* kXmlSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

// The settings the filter keeps from the ticket, and the options the
// placement looks at.
constexpr const char* kSettingMaterialType = "psk3d:Job3DMaterialType";
constexpr const char* kSettingQuality = "psk3d:Job3DQuality";
constexpr const char* kSettingDensity = "psk3d:Job3DDensity";
constexpr const char* kSettingSupports = "psk3d:Job3DSupports";
constexpr const char* kSettingRaft = "psk3d:Job3DRaft";
constexpr const char* kSettingSliceHeight = "psk3d:Job3DSliceHeight";
constexpr const char* kSettingAutoCentering = "vwk3d:JobVWKAutoCentering";
constexpr const char* kRaftIncluded = "psk3d:RaftIncluded";
constexpr const char* kAutoCenterNo = "vwk3d:AutoCenterNo";

// Every placed instance prints with the right extruder.
constexpr const char* kConstructionName = "plastic A";

// The hand-off folder, as the port monitor expects it.
constexpr const char* kHandoffFolderPrefix = winlayer::kHandoffFolderPrefix;
constexpr const char* kThingFileName = winlayer::kHandoffThingFileName;
constexpr const char* kSettingsFileName = winlayer::kHandoffSettingsFileName;
// Names the folder the hand-off folders are made in.
constexpr const char* kHandoffRootVariable = winlayer::kHandoffRootVariable;

}  // namespace MS3DPrintDriver_Render_Filter

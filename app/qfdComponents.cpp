// The conversion components as the wizard's form resource places them: the
// PDF document and the RTF engine with the properties and events the form
// stores for them. Nothing else creates them from a resource, so their
// tables live with the program that does.
#include "app/qfdComponents.h"

#include "platform/rtl/PropertyTable.h"
#include "platform/vcl/Graphics.h"

using namespace qf;

// Each enum's value names, in the order listed, as the form resource spells them.
QF_REGISTER_ENUM(TkqMeasurementUnit, "muPixels", "muPoints", "muInches", "muMM", "muTwips");
QF_REGISTER_ENUM(TkqPDFVersion, "pvPDF10", "pvPDF11", "pvPDF12", "pvPDF13", "pvPDF14", "pvPDF15", "pvPDF16");
QF_REGISTER_ENUM(TkqPageMode, "pmNone", "pmUseOutlines", "pmUseThumbs", "pmFullScreen", "pmUseAttachments");
QF_REGISTER_ENUM(TkqPageLayout, "plNone", "plSinglePage", "plOneColumn", "plTwoColumnLeft", "plTwoColumnRight");
QF_REGISTER_ENUM(TkqMergeOptionsType, "moIncludeOutlines", "moIncludeFormFields", "moRenameLikeNameFields");
QF_REGISTER_ENUM(TkqPDFEncryptionLevel, "el40bit", "el128bit");
// TkqUnitType lists the same five names as TkqMeasurementUnit in a different order, so the
// document's MeasurementUnit and the engine's are read through separate tables.
QF_REGISTER_ENUM(TkqUnitType, "muPixels", "muInches", "muMM", "muPoints", "muTwips");
QF_REGISTER_ENUM(TkqReferencePoint, "rpPage", "rpMargin", "rpBand");
QF_REGISTER_ENUM(TkqOutputImageFormat, "ifBMP", "ifJPEG", "ifGIF", "ifPNG", "ifMetafile", "ifCCITT3", "ifCCITT4");
QF_REGISTER_ENUM(TkqRTFEncodingType, "etPositionalAccuracy", "etEaseOfEditing");
// TPixelFormat comes from the graphics header and is registered here for ImagePixelFormat below.
QF_REGISTER_ENUM(TPixelFormat, "pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit", "pf24bit", "pf32bit",
                 "pfCustom");

QF_REGISTER_CLASS(TkqPDFEncryptionSettings, TPersistent) {
  using C = TkqPDFEncryptionSettings;
  // Level is written through SetLevel rather than straight into the field; el128bit is its
  // default.
  t.Enum("Level", &C::Level, &C::SetLevel).Default(el128bit);
}

// Each document property ties a resource name to a member pointer; these Bool, Set and Enum
// entries write the member directly, with no setter.
QF_REGISTER_CLASS(TkqPDFDocument, TComponent) {
  using C = TkqPDFDocument;
  t.Bool("OpenAfterSave", &C::OpenAfterSave).Default(false);
  t.Bool("ShowSetupDialog", &C::ShowSetupDialog).Default(true);
  t.Bool("EMailAfterSave", &C::EMailAfterSave).Default(false);
  t.Bool("CustomRenderText", &C::CustomRenderText).Default(false);
  t.Set("MergeOptions", &C::MergeOptions);
  t.Enum("MeasurementUnit", &C::MeasurementUnit).Default(muPixels);
  t.Enum("PDFVersion", &C::PDFVersion).Default(pvPDF14);
  t.Enum("PageMode", &C::PageMode).Default(pmNone);
  t.Enum("PageLayout", &C::PageLayout).Default(plNone);
  // Encryption is a nested object, not a value: the lambda hands the table the settings object the
  // document already holds, so the resource's Encryption values are read into it.
  t.Object("Encryption", [](C& document) -> TPersistent* { return document.Encryption.get(); });
  t.Event("OnStatusMessage", &C::OnStatusMessage);
  t.Event("OnPassword", &C::OnPassword);
}

QF_REGISTER_CLASS(TkqPageSettings, TPersistent) {
  using C = TkqPageSettings;
  // Width and Height pass through their setters and declare no default, unlike BinNumber.
  t.Float("Width", &C::Width, &C::SetWidth);
  t.Float("Height", &C::Height, &C::SetHeight);
  t.Int("BinNumber", &C::BinNumber).Default(0);
}

QF_REGISTER_CLASS(TkqImageSettings, TPersistent) {
  using C = TkqImageSettings;
  t.Int("SourceDPI", &C::SourceDPI, &C::SetSourceDPI);
  t.Enum("OutputImageFormat", &C::OutputImageFormat, &C::SetOutputImageFormat).Default(ifJPEG);
  t.Enum("ImagePixelFormat", &C::ImagePixelFormat).Default(pf24bit);
  t.Int("JPEGQuality", &C::JPEGQuality, &C::SetJPEGQuality).Default(100);
}

QF_REGISTER_CLASS(TkqRTFPreferences, TPersistent) {
  using C = TkqRTFPreferences;
  // The first three preferences have setters and the last two are plain fields;
  // SetUpConversionEngine sets them the same way.
  t.Bool("OpenAfterCreate", &C::OpenAfterCreate, &C::SetOpenAfterCreate).Default(true);
  t.Bool("ProcessAfterEachPage", &C::ProcessAfterEachPage, &C::SetProcessAfterEachPage).Default(false);
  t.Bool("ShowSetupDialog", &C::ShowSetupDialog, &C::SetShowSetupDialog).Default(true);
  t.Bool("GraphicDataInBinary", &C::GraphicDataInBinary).Default(false);
  t.Bool("MetafileAsImage", &C::MetafileAsImage).Default(false);
}

QF_REGISTER_CLASS(TkqRTFEngine, TComponent) {
  using C = TkqRTFEngine;
  t.String("FileExtension", &C::FileExtension);
  t.String("FileDescription", &C::FileDescription);
  // Both resolutions go through setters; ApplyConversionOptions overwrites them from the screen at
  // Start.
  t.Int("InputXRes", &C::InputXRes, &C::SetInputXRes);
  t.Int("InputYRes", &C::InputYRes, &C::SetInputYRes);
  // Before Page: its lengths are read in this unit.
  t.Enum("MeasurementUnit", &C::MeasurementUnit, &C::SetMeasurementUnit);
  t.Enum("ReferencePoint", &C::ReferencePoint, &C::SetReferencePoint);
  // These accessors return references, so each nested object the resource fills is the engine's
  // own.
  t.Object("Font", [](C& engine) -> TPersistent* { return &engine.Font(); });
  t.Object("ImageSettings", [](C& engine) -> TPersistent* { return &engine.ImageSettings(); });
  t.Object("Page", [](C& engine) -> TPersistent* { return &engine.Page(); });
  t.Object("Preferences", [](C& engine) -> TPersistent* { return &engine.Preferences(); });
  t.Enum("DocumentEncodingType", &C::DocumentEncodingType).Default(etPositionalAccuracy);
  // The resource names the handlers for the events before and after each begin and end of the
  // document and of each page.
  t.Event("OnBeforeBeginDoc", &C::OnBeforeBeginDoc);
  t.Event("OnAfterBeginDoc", &C::OnAfterBeginDoc);
  t.Event("OnBeforeEndDoc", &C::OnBeforeEndDoc);
  t.Event("OnAfterEndDoc", &C::OnAfterEndDoc);
  t.Event("OnBeforeBeginPage", &C::OnBeforeBeginPage);
  t.Event("OnAfterBeginPage", &C::OnAfterBeginPage);
  t.Event("OnBeforeEndPage", &C::OnBeforeEndPage);
  t.Event("OnAfterEndPage", &C::OnAfterEndPage);
}

void LinkConversionComponentTables() {}

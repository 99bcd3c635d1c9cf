// Editing a class item or a classification's label style in its dialog: the style fills the
// dialog's record, the dialog runs on it, and after OK the style takes the record back. An item
// is written only when an edited field differs, and changed says so; a label style takes every
// field back. Both return 1 after OK and 2 after Cancel.
#pragma once

class CClassItem;
class CClassification;
class IFeatureLayer;
class IStyleDialogs;

// The dialog of the item's kind, its value part laid out for the classification (or none). A
// font-symbol item needs its classification, and a plain item has no dialog: both give 2.
int EditClassItem(IStyleDialogs& dialogs, CClassItem& item, const CClassification* classification,
    IFeatureLayer* layer, int& changed);
// The label style dialog of the classification's kind, its range bounded by the classification's
// own range when boundsFlag is 1; 2 without a label style.
int EditLabelStyle(
    IStyleDialogs& dialogs, CClassification& classification, int boundsFlag, double sizeFactor);

#pragma once
// CTreeDocument: one open model document. It holds its model by value and turns model objects into the
// XML elements of the model document and back, through the framework's XML interface: "Generator"
// elements in a "Generators" list and "Link" elements in a "Links" list, each with its identifiers, name,
// hidden state, its own "Extra" data and its saved properties, under the document's root element
// "Dravolith". SaveDocumentContents writes a whole model document in its fixed order; a whole generator
// graph is written and read with SaveGeneratorGraph and LoadGeneratorGraph.
//
// The document is a display system (and through it a property container): it is written as the
// document's "Window" element, whose own data begins with the model's settings (the tree window appends
// its display settings to Save and Load). Its name stays unset, so that the element's "Name" reads
// "undefined" as model documents always have.
//
// Reading creates objects through the object factory and finds the generators of links by the
// identifiers stored in the same document. Damaged elements are skipped with a console message; a
// generator graph that would not be a forest is refused as a whole and the model keeps what it had.
//
// Threading: GUI thread only. The working lock is a plain flag against one serialization of the
// document starting inside another.

#include "model/tree/CTreeModel.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlPropertyContainer.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CCollisionObject;
class CDocumentLoadIndex;
class CForceObject;
class CGenerator;
class CHeldPropertiesPacker;
class CLink;
class CModelRuleScript;
class CNode;
class CProjector;
class CSceneCamera;
class OrlMasterXMLInterface;
class OrlPropertyContainer;
class OrlXMLInterface;
struct SAssetImportRemap;
struct SHeldPropertiesBlock;
struct SImportOptions;

// While a document is imported: the nodes read so far by identifier; null at every other time.
extern std::map<ORL_GUID, CNode*>* g_pGuidNodeMap;

class CTreeDocument : public OrlDisplaySystem
{
public:
    // The text that element reads give when an element is missing.
    static const char* const UNKNOWN_STRING;
    // The object lists of a document in reading order, with the element of one object of each.
    static constexpr const char* c_aPasses[7] = {"Forces",           "Generators",   "Links",     "Nodes",
                                                 "CollisionObjects", "SceneCameras", "Projectors"};
    static constexpr const char* c_aPassObject[7] = {"Force",           "Generator",   "Link",     "Node",
                                                     "CollisionObject", "SceneCamera", "Projector"};
    // The console warning for a number given to a property that is not a finite number (for a curve
    // property, not one as a float): the property keeps its value.
    static std::string NotANumberWarning(const std::string& strProperty);
    // Its text without the warning's tag, as a load reports it among the document's damaged values.
    static std::string NotANumberText(const std::string& strProperty);

    // The model knows its document (CTreeModel::GetDocument).
    CTreeDocument();
    CTreeDocument(const CTreeDocument&) = delete;
    CTreeDocument& operator=(const CTreeDocument&) = delete;

    CTreeModel& GetModel() { return m_cModel; }

    // The tree window gives its own identity; a document without a window (tools, tests) answers this
    // fixed one and "TreeDocument".
    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    // The own data of the "Window" element: the model's settings (CTreeModel::Save and Load).
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // Discards what pXml held and starts a model document: the root element "Dravolith" with the
    // attributes "Version", "VersionString", "Title", "BuildInfo" and "OS"; the cursor is left on it.
    // bDeferred starts it in deferred form (NewDeferredData), for a document that is written and saved
    // without being read.
    void InitializeXML(OrlMasterXMLInterface* pXml, bool bDeferred = false) const;
    // The program version as documents carry it: "9.5.1 ", with its trailing blank.
    static std::string VersionString();

    // Appends the object's element under the root (the cursor must be on the root and is left there): a
    // generator as "Generator" in "Generators", a link as "Link" in "Links"; not in template form also
    // the document itself as "Window", the light as "Light", the wind object as "Fan", and a force, node,
    // collision object, scene camera or projector in its list ("Forces", "Nodes", "CollisionObjects",
    // "SceneCameras", "Projectors"; each list made when its first object is written), a node with its
    // kind, generator and parent node. nLevelOffset is added to a generator's level; bTemplate leaves out the
    // generator properties that a template does not keep and writes displacement sources as -2. Other
    // objects, and null, write nothing. Writes nothing while the working lock is held elsewhere.
    void SaveObject(OrlPropertyContainer* pObject, OrlMasterXMLInterface* pXml, int nLevelOffset,
                    bool bTemplate);

    // Reads the element under the cursor (left there again) into the model. "Generator": created through
    // the object factory (or, with bUseExisting, found by its stored identifier; with pTarget, loaded onto
    // that generator, whose name, visibility, extra data, level, random seeds and generation settings
    // stay). "Link": created without ends (or found with bUseExisting) and joined to the generators this
    // read made under the stored identifiers; a link whose ends cannot both be found is deleted again.
    // "Node": a clone of its kind's template (a new start node for "Tree") below the parent node of the
    // stored identifier, with the generator this read made; entered in g_pGuidNodeMap while it exists.
    // "Force", "CollisionObject", "SceneCamera", "Projector": made by the factory (found with
    // bUseExisting) and registered with the document's view. "Window", "Light", "Fan", "Assets",
    // "RuleScript": read onto the document, the model's light, wind object, asset library and rule
    // script. bKeepIdentifiers gives a created generator, link or node its stored identifier. With pRemap
    // (an import) the document's tree node and tree generator stand for the model's own, nodes get fresh
    // identifiers, asset identifiers and force names are translated. Returns the object it created; null
    // when it loaded onto an existing object or skipped the element.
    OrlPropertyContainer* LoadObject(OrlMasterXMLInterface* pXml, bool bUseExisting, bool bKeepIdentifiers,
                                     CGenerator* pTarget, SAssetImportRemap* pRemap = nullptr);

    // Writes a model document under the root that InitializeXML made, in the document's fixed order: the
    // thumbnail pair (unless the application is autosaving; strThumbnail holds the image's JPEG bytes),
    // "SmartSave" under smart save, "RecoverWindFromV8", "SceneUnitScale", the header blocks, "Window",
    // "Light" and "Fan" when the model has them, "Assets", "RuleScript", the forces, generators, links,
    // collision objects, scene cameras and projectors, "DVE" with the export-data switch, and the node
    // tree. The caller holds no working lock (each object takes it).
    void SaveDocumentContents(OrlMasterXMLInterface* pXml, const std::string& strThumbnail);
    // Reads what the "RuleScript" element under the root holds into the model's rule script (its name,
    // and its identifier while a document is read whole, into the model even without a script); false
    // when there is no such element or no script.
    bool LoadRuleScript(OrlMasterXMLInterface* pXml);
    // Applies the rule values saved under the script's "Properties" (the cursor on its element).
    void ApplyRuleValues(OrlMasterXMLInterface* pXml, CModelRuleScript* pScript);

    // Writes the node tree breadth-first from the model's root node as "Node" elements in "Nodes". Under
    // smart save the skip marks are computed first and the children of a node whose subtree can be
    // regenerated are left out, unless the model's leaf collision is on; nodes then carry no "Name".
    void SaveNodeTree(OrlMasterXMLInterface* pXml);
    // Smart save is in effect for the save under way (set by the saving procedure).
    void SetSmartSave(bool bSmartSave) { m_bSmartSave = bSmartSave; }
    bool IsSmartSave() const { return m_bSmartSave; }
    // True under smart save when the node's subtree below it can be regenerated.
    bool CanSkipSavingChildren(const CNode* pNode) const;

    // Writes every generator, then every link of the model, in model order, under the root.
    void SaveGeneratorGraph(OrlMasterXMLInterface* pXml);
    // Makes the model's generator graph the document's: the generators and links of the "Generators" and
    // "Links" lists replace the model's own, the document's tree generator loading onto the model's (so
    // the start node stays). A document whose root is not "Dravolith", or whose links would give a
    // generator two parents, the tree generator a parent or the graph a cycle, is refused with an error
    // and the model keeps all it had. Returns whether the graph was loaded.
    bool LoadGeneratorGraph(OrlMasterXMLInterface* pXml);

    // --- Header blocks of a model document ---
    // "Statistics": "TotalTriangles" (the model statistics' counts of the written geometry kinds plus the
    // force-mesh polygons, less the batched-leaf polygons removed by collision) and "Bounds".
    void SaveStats(OrlXMLInterface* pXml);
    // "TreeInfo": the start node's tree information with the computed entries "PolygonsAccurate",
    // "Polygons", "Zerodar" and "Date" set over a copy of it, one "Item" per key in key order.
    void SaveTreeInfo(OrlXMLInterface* pXml);
    // "CoreCollisionObjects": one "Sphere" or "Capsule" per collision object, in model order.
    void SaveCoreCollisionObjects(OrlXMLInterface* pXml);
    // With bSave each appends its block at the cursor; without, each reads its block from the root's
    // children and answers whether the block was there (a missing block changes nothing).
    bool SaveLoadGenerateCollisionDialog(OrlXMLInterface* pXml, bool bSave);
    bool SaveLoadDrawFlags(OrlXMLInterface* pXml, bool bSave);
    bool SaveLoadQuickSave(OrlXMLInterface* pXml, bool bSave);
    // The unwrap settings are not kept in documents: writes and reads nothing.
    bool SaveLoadUnwrapDialog(OrlXMLInterface* pXml, bool bSave);
    // The total written as "TotalTriangles", summed in 64 bits.
    long long ComputeTotalTriangles() const;
    // A polygon total as the document's "Polygons" entry shows it: 850, 1k, 1M, 1B, a leading "-" for a
    // negative total.
    static std::string AbbreviatePolygons(long long nTotal);
    // Export type name to its option text (UTF-8), written as "QuickSaveSettings2".
    std::map<std::string, std::string> m_mapQuickSaveSettings;
    // --- end of header blocks ---

    // --- Lookups by identifier ---
    // The model's object of that kind with the identifier (the first in model order); null when none.
    // Each also takes the identifier as Base64 text: a text that is not 16 bytes of Base64 finds nothing.
    // While a document file is read, generators and links are answered from the load index, not by
    // walking the list.
    CGenerator* FindGenerator(const ORL_GUID& cGuid);
    CGenerator* FindGenerator(const std::string& strGuid);
    CLink* FindLink(const ORL_GUID& cGuid);
    CLink* FindLink(const std::string& strGuid);
    CForceObject* FindForce(const ORL_GUID& cGuid);
    CForceObject* FindForce(const std::string& strGuid);
    // The model's first generator, in model order, with the name (names may repeat: the first wins);
    // null when none. While objects are read (a document file, a paste, a template, an import) the read's
    // index answers, otherwise the model (CTreeModel::FindGeneratorNamed).
    CGenerator* FindGeneratorNamed(const std::string& strName);
    // As CTreeModel::UniqueGeneratorName, answered by the read's index while objects are read.
    std::string UniqueGeneratorName(const std::string& strName, const CGenerator* pSelf);
    CCollisionObject* FindCollisionObject(const ORL_GUID& cGuid);
    CCollisionObject* FindCollisionObject(const std::string& strGuid);
    CSceneCamera* FindSceneCamera(const ORL_GUID& cGuid);
    CSceneCamera* FindSceneCamera(const std::string& strGuid);
    CProjector* FindProjector(const ORL_GUID& cGuid);
    CProjector* FindProjector(const std::string& strGuid);
    // The node with the identifier anywhere in the model's node tree. While g_pGuidNodeMap exists (an
    // import), a node entered there is answered without a search, and a node found is entered.
    CNode* FindNode(const ORL_GUID& cGuid);
    CNode* FindNode(const std::string& strGuid);
    // --- end of lookups by identifier ---

    // --- Templates ---
    // Writes the selected generators (never the tree generator) in template form, their levels rebased
    // so that the shallowest is 1, and the links among them, to the template file strPath. False, with
    // "<alert>There was an error saving to the file [path]", when nothing was written.
    bool SaveTemplateFile(const std::string& strPath);
    // Adds the generators and links of a template file (a model document's "Generators" and "Links"
    // lists) to the model. Unless bInternal, the selected generators are the parents: the template's
    // roots are linked below the selected generator and their levels continue from its level (with two or
    // more selected, LoadTemplateFileOntoGenerators adds one copy below each); the new generators are
    // renamed to unique names and recorded for undo ("load template"). With bInternal (the program's own
    // templates) the selection is ignored and nothing is renamed or recorded. Without bNoSelect the new
    // generators are selected. Links of the file go through the same checks as a document's. A missing
    // file prints "File [path] cannot be found.", a file that cannot be read or is no model document "File
    // [path] is not a valid Dravolith template file."; then false.
    bool LoadTemplateFile(const std::string& strPath, bool bInternal, bool bNoSelect);
    // One copy of the template below each target, recorded for undo; afterwards every new generator of
    // all targets is selected. False when no target was completed.
    bool LoadTemplateFileOntoGenerators(const std::string& strPath, const std::vector<CGenerator*>& vTargets);
    // --- end of templates ---

    // --- Undo and redo ---
    // One undo step: while open, the snapshot document of the objects the action is about to change;
    // once closed, the same compressed. The snapshot holds each object once, in its state before the
    // action first changed it; created objects are listed by identifier and kind.
    struct SUndoRedoRecord
    {
        // Kind codes of the created objects.
        enum EKind
        {
            KIND_GENERATOR = 0,
            KIND_LINK = 1,
            KIND_FORCE = 2,
            KIND_NODE = 3,
            KIND_COLLISION_OBJECT = 4,
            KIND_SCENE_CAMERA = 5,
            KIND_OTHER = 6,
            KIND_PROJECTOR = 7
        };
        struct SNewObject
        {
            ORL_GUID m_cGuid;
            int m_nKind;
        };
        SUndoRedoRecord();
        ~SUndoRedoRecord();
        SUndoRedoRecord(const SUndoRedoRecord&) = delete;
        SUndoRedoRecord& operator=(const SUndoRedoRecord&) = delete;

        std::unique_ptr<OrlMasterXMLInterface> m_pXml;
        std::unique_ptr<char[]> m_pBuffer;
        unsigned int m_uiBufferSize = 0;
        std::string m_strLabel;
        std::vector<SNewObject> m_vNewObjects;
        // The state of the document that applying this step leads to; the modified mark compares it
        // with the state that was last saved or loaded.
        unsigned long long m_ullState = 0;
    };
    using UndoStack = std::vector<std::unique_ptr<SUndoRedoRecord>>;
    // The most records an undo stack keeps; the oldest goes first.
    static constexpr unsigned int m_uiMaxUndoRedoBufferSize = 100;

    // Records pObject (before the caller changes it) or, with bNewObject, its creation in the open step,
    // opening one (and emptying the redo stack) when none is open. An object already in the open step is
    // not written again; a second label turns the step's label into "multiple actions". Refused with an
    // error while the document serializes.
    void AddToUndoBuffer(OrlPropertyContainer* pObject, const std::string& strLabel, bool bNewObject);
    // Records the asset library (before the caller changes it) in the open step, opening one as
    // AddToUndoBuffer does; once per step. Applying the step gives the library its recorded state back.
    void AddAssetsToUndoBuffer(const std::string& strLabel);
    // Closes the open step, if any (the idle pass calls it): its snapshot is compressed.
    void EndUndoBufferRecord();
    bool IsUndoRecordOpen() const { return !m_setUndoObjects.empty(); }
    // Applies the last step of vFrom: the objects it holds get their old state back in place, the objects
    // it created are deleted and deleted objects are made again under their identifiers at their old
    // places. With pTo, the opposite step goes there. An open step is closed first.
    void UndoRedo(UndoStack& vFrom, UndoStack* pTo);
    // The Undo and Redo commands.
    void Undo() { UndoRedo(m_vUndoBuffer, &m_vRedoBuffer); }
    void Redo() { UndoRedo(m_vRedoBuffer, &m_vUndoBuffer); }
    // Undoes the last edit with no way back (a cancelled computation), the objects it created included.
    void RestorePreviousUndoBuffer();
    void ClearUndoRedo(bool bUndo, bool bRedo);
    // Writes into pTarget the current state of every object that pSource holds.
    void SaveObjectsFromXML(OrlMasterXMLInterface* pSource, OrlMasterXMLInterface* pTarget);
    const UndoStack& GetUndoBuffer() const { return m_vUndoBuffer; }
    const UndoStack& GetRedoBuffer() const { return m_vRedoBuffer; }
    // "Undo " and the last step's label, or "Nothing to undo"; the same for redo.
    std::string GetUndoText() const;
    std::string GetRedoText() const;
    bool IsUndoing() const { return m_bUndoing; }
    // The current state becomes the saved one: the document is not modified until it leaves it.
    void MarkSavePoint();

    // Keeps a compressed copy of the generator's element (after a save or load) for RevertProperties.
    virtual void HoldProperties(CGenerator* pGenerator);
    // Loads the kept copy onto the generator, its random seeds and generation settings included; a
    // generator without a kept copy stays as it is.
    void RevertProperties(CGenerator* pGenerator);
    bool IsRevertingProperties() const { return m_bRevertingProperties; }
    // --- end of undo and redo ---

    // --- Selection undo ---
    // Records a step when the model's selection differs from the last recorded one.
    void TestForSelectionChanges();
    // Selects what was selected before (after) the last recorded change; nothing on an empty stack.
    // Objects deleted since are passed over.
    void UndoSelection();
    void RedoSelection();
    void ClearSelectionUndoRedo();
    bool CanUndoSelection() const { return !m_vSelectionUndo.empty(); }
    bool CanRedoSelection() const { return !m_vSelectionRedo.empty(); }
    // --- end of selection undo ---

    // --- Copy, paste and duplicate ---
    // The clipboard shared by every document of the program, and whether it holds exactly one generator
    // (no link, no selected force or collision object), which "Paste into" needs.
    static OrlMasterXMLInterface m_cCopyBuffer;
    static bool m_bCanPasteInto;
    // Writes the selected generators (with the descendants of collapsed ones), the links among them and
    // the selected forces and collision objects into pTarget (the clipboard when null). Nothing selected:
    // pTarget keeps its content. With bCut the selection is deleted afterwards.
    void Copy(OrlMasterXMLInterface* pTarget, bool bCut);
    // Reads the objects of pSource (the clipboard when null) as new objects, renames the generators,
    // selects and records them ("paste"). The tree generator is refused with a warning.
    bool Paste(OrlMasterXMLInterface* pSource);
    // Copy and paste through a private document; the clipboard keeps its content.
    void Duplicate();
    // Loads the clipboard's generator onto every selected generator, keeping their names, seeds and
    // generation settings; one undo step "Paste into". False when the clipboard holds nothing.
    bool PasteInto();
    // A copy of the generator with its name, selected, recorded for undo ("paste") and linked below the
    // generator's parent; null for null or a generator of another model.
    CGenerator* DuplicateGeneratorWithLink(CGenerator* pGenerator);
    // --- end of copy, paste and duplicate ---

    // Takes the working lock; false, with "<error>Serializer should not be used during another
    // serialization.", when it is held already.
    bool CheckWorkingLock();
    void ReleaseWorkingLock() { m_bWorkingLock = false; }

    // --- File, window name and working folder ---
    // The document's file (empty for a document never saved or loaded); setting it names the window
    // after the full path until SetWindowName.
    void SetCurrentFilename(const std::string& strPath);
    const std::string& GetCurrentFilename() const { return m_strFilename; }
    // Names the window after the file name without its folder ("New Dravolith" without a file), with
    // "*" appended while the document is modified, and asks for the property bars to be redrawn.
    void SetWindowName();
    const std::string& GetWindowName() const { return m_strWindowName; }
    // The window name SetWindowName gives a document of that file with that change mark.
    static std::string WindowNameOf(const std::string& strFile, bool bModified);
    bool IsModified() const { return m_bModified; }
    void SetModified(bool bModified) { m_bModified = bModified; }
    // The working folder: file names in the objects being serialized are kept relative to it. Sets it
    // to the executable's folder with a trailing "/" (for in-memory serializations) unless a
    // serialization runs.
    void SetPathToApp();
    const std::string& GetPathToApp() const { return m_strPathToApp; }
    // Sets the working folder to the folder of the file being written or read: up to and including its
    // last "/" or "\\" (empty without one).
    void SetPathToFileFolder(const std::string& strPath);
    void ClearPathToApp() { m_strPathToApp.clear(); }
    // Per-save switch: copy each file named by a Filename property beside the file being written.
    void SetSaveWithAssets(bool bWithAssets) { m_bSaveWithAssets = bWithAssets; }
    // Per-save switch: write the "DVE" block and embed the asset library's mesh data.
    void SetSaveExportData(bool bExportData) { m_bSaveExportData = bExportData; }
    // The texture format of the engine-model export kept with the document ("DVE").
    void GetDveExportData(std::string& strOut) const { strOut = m_strTextureSaveFormat; }
    void SetTextureSaveFormat(const std::string& strFormat) { m_strTextureSaveFormat = strFormat; }
    // Tells the user that a compiled real-time model cannot be edited.
    static void ShowDVRWarning();
    // --- Saving and loading files ---
    // Writes the model document to strPath (the document's own file name when empty; the given path
    // always while autosaving), gzip-compressed; bWithAssets copies the named files beside it,
    // bExportData adds the "DVE" block and embeds mesh data. The target is replaced only when every byte
    // was written. On success, unless autosaving, the document takes the target as its file name and is
    // no longer modified. A failure prints "<alert>There was an error saving to the file [path]" (not
    // while autosaving) and changes nothing of the document.
    bool SaveFile(const std::string& strPath, bool bWithAssets, bool bExportData);
    // Writes the model document to strPath as SaveFile does, as a copy: the document keeps its own file
    // name, window name and modified mark. False, with nothing else changed, when it cannot be written.
    bool SaveCopy(const std::string& strPath, bool bExportData);
    // Saves under the next numbered name: the number after the file name's last "_" counts up ("_001"
    // appended when there is none); refused when no file name is set or the next name exists.
    bool SaveIncremental();
    // The name SaveIncremental would use for strPath: number and extension come from the file name alone.
    static std::string NextIncrementalName(const std::string& strPath);
    // The "Statistics" block of a model document file: total triangles and bounds; false, with both
    // untouched, when the file is not a readable model document with statistics.
    static bool GetFileStats(const std::string& strPath, int& nTotal, OrlBox3& cBounds);
    // Reads a model document file (plain or gzip) into the document: the model is emptied only once the
    // file is known to be a model document with a tree node. bComputeOff switches computing off first.
    // The second and third arguments belong to the caller (opening as untitled, an out-flag) and are not
    // used. Afterwards the document is not modified and bears the path as its file name. False, with a
    // console alert and the model untouched, when the file is refused.
    bool LoadFile(const std::string& strPath, bool bAsNew = false, bool* pOutFlag = nullptr,
                  bool bComputeOff = false);
    // Merges another model document into this one as one undo step "import file": the kinds that the
    // options take; assets added under fresh ids with every reference translated, generators hung under
    // the tree generator and renamed where their names are taken, forces renamed and the texts naming
    // them rewritten, and the links, nodes, collision objects, cameras and projectors that go with them.
    // False, with a console alert and nothing merged, for a missing or invalid file.
    bool ImportFile(const std::string& strPath, const SImportOptions& sOptions);
    bool IsLoading() const { return m_bLoading; }
    bool IsActualFileLoad() const { return m_bActualFileLoad; }
    bool IsSaving() const { return m_bSaving; }
    // The scene unit the last loaded document was made with; -1 when it named none.
    float GetSceneUnitScale() const { return m_fSceneUnitScale; }
    // An object read from a document is registered with the document's view through the display
    // system's AddObject; the tree window shows it.
    // --- end of saving and loading files ---

    // Deletes the selected objects of the window; the document has none of its own.
    virtual void DeleteSelectedWindowObjects() {}
    ~CTreeDocument() override;
    // --- end of file, window name and working folder ---

private:
    // The steps shared by every object read: name, visibility and "Extra" (not onto a target
    // generator), then the properties and a recalculation.
    void LoadCommon(OrlMasterXMLInterface* pXml, OrlPropertyContainer* pObject, bool bTarget,
                    SAssetImportRemap* pRemap = nullptr);
    OrlPropertyContainer* LoadGenerator(OrlMasterXMLInterface* pXml, bool bUseExisting, bool bKeepIdentifiers,
                                        CGenerator* pTarget, SAssetImportRemap* pRemap);
    OrlPropertyContainer* LoadLink(OrlMasterXMLInterface* pXml, bool bUseExisting, bool bKeepIdentifiers);
    OrlPropertyContainer* LoadNode(OrlMasterXMLInterface* pXml, bool bUseExisting, bool bKeepIdentifiers,
                                   SAssetImportRemap* pRemap);
    OrlPropertyContainer* LoadSceneObject(OrlMasterXMLInterface* pXml, const std::string& strKind,
                                          bool bUseExisting, bool bKeepIdentifiers,
                                          SAssetImportRemap* pRemap);
    void LoadSingleObject(OrlMasterXMLInterface* pXml, const std::string& strKind);
    // Reports what a read left out, one warning per kind of loss, and forgets the counts.
    void ReportLoadLosses();
    // Counts of what the reader left out since the last report, by kind of loss.
    std::map<std::string, int> m_mapLoadLosses;
    // Why the model's links would not be a forest; empty when they are one.
    std::string GraphFault() const;

    // "Assets": the asset library's own children, then an empty "Properties" (the library has no
    // properties).
    void SaveAssets(OrlMasterXMLInterface* pXml);
    // "RuleScript": the script's "Name" and "GUID" (CTreeModel::GetRuleScriptName, GetRuleScriptGuid),
    // its own data in "Extra", then an empty "Properties".
    void SaveRuleScript(OrlMasterXMLInterface* pXml);
    // The "Name" and "GUID" of the "RuleScript" element at the cursor onto the model, each when present;
    // the identifier only while a document is read whole.
    void ReadRuleScriptIdentity(const OrlXMLInterface* pXml);

    // "Properties": one element per saved property that is not a push button, in the container's order.
    // Filename and Folder values are written relative to the working folder; with the save-with-assets
    // switch a named file is copied beside the document and the copy's bare name is written.
    void SaveProperties(OrlPropertyContainer* pObject, OrlXMLInterface* pXml, bool bTemplate) const;
    // Reads "Properties" in two passes (the second retries the elements whose property did not exist
    // yet); with bTarget the random seeds and generation settings are kept.
    // With pRemap integer asset references and force names are translated; relative file names are
    // resolved against strFolder (unless empty).
    static void LoadProperties(OrlPropertyContainer* pObject, OrlXMLInterface* pXml, bool bTarget,
                               SAssetImportRemap* pRemap, const std::string& strFolder);

    CTreeModel m_cModel;
    std::string m_strFilename;
    std::string m_strWindowName;
    bool m_bModified = false;
    std::string m_strPathToApp;
    bool m_bWorkingLock = false;
    std::string m_strTextureSaveFormat = "PNG";
    bool m_bSmartSave = false;
    bool m_bSaveWithAssets = false;
    bool m_bSaveExportData = false;
    bool m_bSaving = false;
    // SaveFile writes a copy (SaveCopy).
    bool m_bSavingCopy = false;
    bool m_bLoading = false;
    bool m_bActualFileLoad = false;
    float m_fSceneUnitScale = -1.0f;
    // While a document is read: the stored identifier text of each generator made or found so far.
    std::unordered_map<std::string, CGenerator*> m_mapLoadedGenerators;
    // While objects are read: the model's generators by identifier and by name, and links by target.
    std::unique_ptr<CDocumentLoadIndex> m_pLoadIndex;
    // A read starts the index unless an outer read keeps one, and holds the model's invalidation; true
    // when this one started it. The one that started it ends it.
    bool BeginReadIndex();
    void EndReadIndex(bool bStarted);
    // Names a generator and tells the read's index, when there is one.
    void NameGenerator(CGenerator& cGenerator, const std::string& strName);

    // --- Undo and redo ---
    // Writes the object into a snapshot with its place in its list (or among its parent's children), so
    // that an object made again by an undo goes back where it was.
    void SaveUndoObject(OrlPropertyContainer* pObject, OrlMasterXMLInterface* pXml);
    // The object's place in the model's list of its kind, or among its parent node's children; -1 when
    // it is in none.
    int UndoListIndex(const OrlPropertyContainer* pObject) const;
    // The open step, opening one under the label (and emptying the redo stack) when none is open.
    SUndoRedoRecord& OpenUndoRecord(const std::string& strLabel);
    // The created-object kind of the object's class.
    static int UndoKind(const OrlPropertyContainer* pObject);
    // The model's object of that identifier and kind; null when gone or of a kind not looked up.
    OrlPropertyContainer* FindUndoObject(const SUndoRedoRecord::SNewObject& sObject);
    // Fills the node table with every node of the model's node tree and makes FindNode answer from it
    // alone; EndNodeTable drops it again.
    void BeginNodeTable(std::map<ORL_GUID, CNode*>& mapNodes);
    void EndNodeTable();
    // The state the document is in: that of the last undo step, or the base state without one.
    unsigned long long CurrentState() const;
    void UpdateModifiedFromState();

    UndoStack m_vUndoBuffer;
    UndoStack m_vRedoBuffer;
    // The objects the open step holds already, by identity and identifier (so that an object made at the
    // address of a deleted one is not taken for it).
    std::set<std::pair<const OrlPropertyContainer*, ORL_GUID>> m_setUndoObjects;
    // States: every new step gets a fresh one; the base state is that before the oldest step kept.
    unsigned long long m_ullNextState = 1;
    unsigned long long m_ullBaseState = 0;
    unsigned long long m_ullSavedState = 0;
    bool m_bUndoing = false;
    bool m_bRevertingProperties = false;
    // While a snapshot is written: the place SaveObject notes on the element; -1 at other times.
    int m_nSnapshotIndex = -1;
    // While an undo step is applied: FindNode answers from the node table alone.
    bool m_bNodeTableComplete = false;
    // The compressed template-form element of each generator, by its identifier.
    std::unordered_map<ORL_GUID, std::string, SGuidHash> m_mapHeldProperties;
    // Elements that HoldProperties wrote and that wait to be packed into m_mapHeldProperties, in the
    // order they were held (a later one of a generator wins). Packing serializes and compresses them a
    // batch at a time on threads of the packer's own, while this thread writes the next batch, so that
    // a document of many generators is held in a fraction of the time; nothing else reads them.
    std::vector<std::pair<ORL_GUID, std::unique_ptr<OrlMasterXMLInterface>>> m_vHeldToPack;
    std::unique_ptr<CHeldPropertiesPacker> m_pHeldPacker;
    // Packs every element held so far and files the blocks, in the order of the holds.
    void PackHeldProperties();
    // Files packed blocks into m_mapHeldProperties in their order; a copy that could not be packed
    // leaves its generator holding nothing.
    void FileHeldProperties(std::vector<SHeldPropertiesBlock> vPacked);

    // --- Selection undo (by identifier: a deleted object is simply not found again) ---
    std::set<ORL_GUID> m_setSelection;
    std::vector<std::set<ORL_GUID>> m_vSelectionUndo;
    std::vector<std::set<ORL_GUID>> m_vSelectionRedo;
    // Selects exactly the objects of m_setSelection that still exist.
    void ApplySelection();

    // --- Paste ---
    // Reads the "Force", "Generator", "Link" and "CollisionObject" elements of pSource as new objects;
    // each is selected and recorded for undo ("paste"). With bRename pasted generators get unique names
    // and the tree generator is refused with a warning; without, it is passed over quietly.
    std::vector<OrlPropertyContainer*> ReadPastedObjects(OrlMasterXMLInterface* pSource, bool bRename);
    // The notices after a paste: generators and assets changed, selection changed, redraws.
    void AnnouncePaste();
    // The template read shared by both loaders: the generators and links of the document at pXml as new
    // objects, renamed and recorded unless bInternal; the generators made, in creation order.
    std::vector<CGenerator*> ReadTemplateObjects(OrlMasterXMLInterface* pXml, bool bInternal);
    // Links the template's roots (generators that no link targets) below pParent when its kind takes
    // children, recording each link unless bInternal.
    void LinkTemplateRoots(const std::vector<CGenerator*>& vNew, CGenerator* pParent, bool bInternal);
    // The closing notices of a template load.
    void AnnounceTemplateLoad();
};

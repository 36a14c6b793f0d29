#pragma once
// CTreeDocument: one open model document. It holds its model by value and turns model objects into the
// XML elements of the model document and back, through the framework's XML interface: "Generator"
// elements in a "Generators" list and "Link" elements in a "Links" list, each with its identifiers, name,
// hidden state, its own "Extra" data and its saved properties, under the document's root element
// "Dravolith". SaveDocumentContents writes a whole model document in its fixed order; a whole generator
// graph is written and read with SaveGeneratorGraph and LoadGeneratorGraph.
//
// The document is a display system and a property container: it is written as the document's "Window"
// element, whose own data begins with the model's settings (the tree window appends its display
// settings to Save and Load).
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
#include <string>
#include <vector>

class CCollisionObject;
class CForceObject;
class CGenerator;
class CLink;
class CNode;
class CProjector;
class CSceneCamera;
class OrlMasterXMLInterface;
class OrlPropertyContainer;
class OrlXMLInterface;
struct SAssetImportRemap;

// While a document is imported: the nodes read so far by identifier; null at every other time.
extern std::map<ORL_GUID, CNode*>* g_pGuidNodeMap;

class CTreeDocument : public OrlDisplaySystem, public OrlPropertyContainer
{
public:
    // The text that element reads give when an element is missing.
    static const char* const UNKNOWN_STRING;
    // The console warning for a number given to a property that is not a finite number (for a curve
    // property, not one as a float): the property keeps its value.
    static std::string NotANumberWarning(const std::string& strProperty);

    // The model knows its document (CTreeModel::GetDocument).
    CTreeDocument() { m_cModel.SetDocument(this); }
    CTreeDocument(const CTreeDocument&) = delete;
    CTreeDocument& operator=(const CTreeDocument&) = delete;

    CTreeModel& GetModel() { return m_cModel; }

    // The tree window gives its own identity; a document without a window (tools, tests) answers this
    // fixed one and "TreeDocument".
    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    // Both bases hear of deletions under the same name; one answer serves both (nothing here; the tree
    // window drops the object from its views).
    void OnObjectDeletion(OrlBase* /*pObject*/) override {}
    // The own data of the "Window" element: the model's settings (CTreeModel::Save and Load).
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;

    // Discards what pXml held and starts a model document: the root element "Dravolith" with the
    // attributes "Version", "VersionString", "Title", "BuildInfo" and "OS"; the cursor is left on it.
    void InitializeXML(OrlMasterXMLInterface* pXml) const;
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
    // Reads what the "RuleScript" element under the root holds into the model's rule script; false when
    // there is no such element or no script.
    bool LoadRuleScript(OrlMasterXMLInterface* pXml);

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
    // The model's object of that kind with the identifier (its list walked in model order); null when
    // none. Each also takes the identifier as Base64 text: a text that is not 16 bytes of Base64 finds
    // nothing.
    CGenerator* FindGenerator(const ORL_GUID& cGuid);
    CGenerator* FindGenerator(const std::string& strGuid);
    CLink* FindLink(const ORL_GUID& cGuid);
    CLink* FindLink(const std::string& strGuid);
    CForceObject* FindForce(const ORL_GUID& cGuid);
    CForceObject* FindForce(const std::string& strGuid);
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

    // --- Templates of the hand-drawing tools ---
    // Appends the generators of a template file (a model document's "Generators" and "Links" lists) to
    // the model in file order, each with its stored level, and the links among them. A missing file
    // prints "File [path] cannot be found.", an unreadable one or one that is no model document "File
    // [path] is invalid or corrupt.", tagged "<error>" with bInternal and "<alert>" without; then false
    // and nothing is added. Without bNoSelect the new generators are selected. The generators are
    // neither renamed nor recorded for undo.
    bool LoadTemplateFile(const std::string& strPath, bool bInternal, bool bNoSelect);
    // A copy of the generator (properties, flags, name) linked below the source of its incoming link,
    // recorded for undo as created ("paste"); the copy has no nodes until the next compute. Null for null,
    // a generator of another model or one without an incoming link.
    CGenerator* DuplicateGeneratorWithLink(CGenerator* pGenerator);
    // --- end of templates of the hand-drawing tools ---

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
    bool IsLoading() const { return m_bLoading; }
    bool IsActualFileLoad() const { return m_bActualFileLoad; }
    bool IsSaving() const { return m_bSaving; }
    // The scene unit the last loaded document was made with; -1 when it named none.
    float GetSceneUnitScale() const { return m_fSceneUnitScale; }
    // Keeps a copy of the generator's element for a later revert; nothing to keep in a document without
    // the undo history.
    virtual void HoldProperties(CGenerator* /*pGenerator*/) {}
    // Registers an object read from a document with the document's view; the tree window shows it.
    virtual void AddObject(OrlDisplayObject* /*pObject*/) {}
    // --- end of saving and loading files ---

    // Deletes the selected objects of the window; the document has none of its own.
    virtual void DeleteSelectedWindowObjects() {}
    ~CTreeDocument() override = default;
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
                                          bool bUseExisting, SAssetImportRemap* pRemap);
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
    // "RuleScript": the script's own data in "Extra", then an empty "Properties".
    void SaveRuleScript(OrlMasterXMLInterface* pXml);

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
    bool m_bLoading = false;
    bool m_bActualFileLoad = false;
    float m_fSceneUnitScale = -1.0f;
    // While a document is read: the stored identifier text of each generator made or found so far.
    std::map<std::string, CGenerator*> m_mapLoadedGenerators;
};

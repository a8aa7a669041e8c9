#pragma once

#include <winlayer/stream.h>

struct _xmlTextReader;

namespace MS3DPrintDriver_Render_Filter {

// A pull reader over a stream of XML, as the model and the tickets are
// read: nothing is fetched from the network, no document type is loaded and
// no entity is expanded.
class XmlStreamReader {
public:
    enum class Node { Element, EndElement, DocumentType, Other };

    // Throws hr_error when the reader cannot be made.
    explicit XmlStreamReader(IStream* stream);
    ~XmlStreamReader();
    XmlStreamReader(const XmlStreamReader&) = delete;
    XmlStreamReader& operator=(const XmlStreamReader&) = delete;

    // S_OK with the next node, S_FALSE at the end of the document, or the
    // failure that stopped the reader: the stream's own code when reading
    // the stream failed, else E_MODEL_MALFORMED_XML.
    HRESULT read();
    Node node() const;
    const char* localName() const;
    bool isEmptyElement() const;

    // Calls `visit(localName, prefix, value)` for each attribute of the
    // current element, namespace declarations included (prefix "xmlns" or,
    // for the default namespace, local name "xmlns" without prefix). Prefix
    // is null for an attribute without one. The texts live until the next
    // call of read().
    template <class Visit>
    void forEachAttribute(Visit&& visit) {
        while (nextAttribute()) visit(attributeLocalName(), attributePrefix(), attributeValue());
    }

private:
    bool nextAttribute();
    const char* attributeLocalName() const;
    const char* attributePrefix() const;
    const char* attributeValue() const;

public:
    // What the reader's input callback works on.
    struct Source;

private:
    Source* source_;
    _xmlTextReader* reader_;
    bool inAttributes_ = false;
};

}  // namespace MS3DPrintDriver_Render_Filter

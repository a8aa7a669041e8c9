/*
 * Wraps a libxml2 text reader that pulls its input from an IStream through a callback. A caller
 * steps with read, asks for the node's kind and name, and may then walk its attributes. That walk
 * moves the same cursor, so it has to end back on the element. A failing stream leaves its code in
 * the source object, where read looks for it.
 */
#include "xml_stream_reader.h"

#include <libxml/xmlreader.h>

#include "filtertypes.h"
#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

struct XmlStreamReader::Source {
    IStream* stream;
    HRESULT failure = S_OK;
};

namespace {

int readStream(void* context, char* buffer, int length) {
    auto* source = static_cast<XmlStreamReader::Source*>(context);
    ULONG read = 0;
    const HRESULT hr = source->stream->Read(buffer, static_cast<ULONG>(length), &read);
    if (FAILED(hr)) {
        // libxml2 learns only that the input failed, so the stream's own code is kept here for
        // read().
        source->failure = hr;
        return -1;
    }
    // A count of 0 tells libxml2 that the input has ended.
    return static_cast<int>(read);
}

int closeStream(void*) { return 0; }

// Errors are reported by the reader's result, not printed.
void ignoreError(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}

}  // namespace

XmlStreamReader::XmlStreamReader(IStream* stream) : source_(new Source{stream}) {
    if (!stream) {
        // The destructor does not run when the constructor throws, so the source is deleted by
        // hand, here and below.
        delete source_;
        MESHPIPE_THROW(E_POINTER);
    }
    reader_ = xmlReaderForIO(
        readStream, closeStream, source_, nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    if (!reader_) {
        delete source_;
        MESHPIPE_THROW(E_OUTOFMEMORY);
    }
    xmlTextReaderSetErrorHandler(reader_, ignoreError, nullptr);
}

XmlStreamReader::~XmlStreamReader() {
    xmlFreeTextReader(reader_);
    delete source_;
}

HRESULT XmlStreamReader::read() {
    // A visitor that throws leaves the attribute walk half done; the next node must still start at
    // its first attribute.
    inAttributes_ = false;
    const int result = xmlTextReaderRead(reader_);
    if (result == 1) return S_OK;
    if (result == 0) return S_FALSE;
    return FAILED(source_->failure) ? source_->failure : E_MODEL_MALFORMED_XML;
}

XmlStreamReader::Node XmlStreamReader::node() const {
    switch (xmlTextReaderNodeType(reader_)) {
        case XML_READER_TYPE_ELEMENT:
            return Node::Element;
        case XML_READER_TYPE_END_ELEMENT:
            return Node::EndElement;
        case XML_READER_TYPE_DOCUMENT_TYPE:
        case XML_READER_TYPE_ENTITY:
        case XML_READER_TYPE_ENTITY_REFERENCE:
            return Node::DocumentType;
        default:
            return Node::Other;
    }
}

const char* XmlStreamReader::localName() const {
    const xmlChar* name = xmlTextReaderConstLocalName(reader_);
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool XmlStreamReader::isEmptyElement() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }

bool XmlStreamReader::nextAttribute() {
    const int moved = inAttributes_ ? xmlTextReaderMoveToNextAttribute(reader_)
                                    : xmlTextReaderMoveToFirstAttribute(reader_);
    inAttributes_ = true;
    if (moved == 1) return true;
    // While the cursor stands on an attribute, localName would give the attribute's name and
    // isEmptyElement would be false.
    xmlTextReaderMoveToElement(reader_);
    inAttributes_ = false;
    return false;
}

const char* XmlStreamReader::attributeLocalName() const {
    const xmlChar* name = xmlTextReaderConstLocalName(reader_);
    return name ? reinterpret_cast<const char*>(name) : "";
}

const char* XmlStreamReader::attributePrefix() const {
    return reinterpret_cast<const char*>(xmlTextReaderConstPrefix(reader_));
}

const char* XmlStreamReader::attributeValue() const {
    const xmlChar* value = xmlTextReaderConstValue(reader_);
    return value ? reinterpret_cast<const char*>(value) : "";
}

}  // namespace MS3DPrintDriver_Render_Filter

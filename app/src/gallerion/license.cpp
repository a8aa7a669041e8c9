/*
 * Creates the licences on offer, each pairing a fixed service code with a translated name. Nothing
 * is cached: a call to a factory function translates the name anew, and allLicenses() calls all of
 * them to fill a new list. A name is therefore in the language active at that call, and a list
 * kept across a language change keeps its old names.
 */
#include "gallerion/license.h"

namespace Gallerion {

License License::creativeCommonsAttribution() {
    // The code is left untranslated because the service identifies the licence by it; just the
    // second text goes through tr().
    return License("cc", tr("Creative Commons - Attribution"));
}

License License::creativeCommonsShareAlike() {
    return License("cc-sa", tr("Creative Commons - Share Alike"));
}

License License::creativeCommonsNoDerivatives() {
    return License("cc-nd", tr("Creative Commons - No Derivatives"));
}

License License::creativeCommonsNonCommercial() {
    return License("cc-nc", tr("Creative Commons - Non-Commercial"));
}

License License::creativeCommonsNonCommercialShareAlike() {
    return License("cc-nc-sa", tr("Creative Commons - Non-Commercial, Share Alike"));
}

License License::creativeCommonsNonCommercialNoDerivatives() {
    return License("cc-nc-nd", tr("Creative Commons - Non-Commercial, No Derivatives"));
}

License License::publicDomainDedication() {
    return License("pd0", tr("Creative Commons - Public Domain Dedication"));
}

License License::gnuGeneralPublicLicense() {
    return License("gpl", tr("GNU GPL (General Public License)"));
}

License License::gnuLesserGeneralPublicLicense() {
    return License("lgpl", tr("GNU LGPL (Lesser General Public License)"));
}

License License::bsdLicense() { return License("bsd", tr("BSD License")); }

// A new licence needs an entry here besides its factory function, and its place in the list is its
// place in the offer.
std::list<License> allLicenses() {
    return {License::creativeCommonsAttribution(),
            License::creativeCommonsShareAlike(),
            License::creativeCommonsNoDerivatives(),
            License::creativeCommonsNonCommercial(),
            License::creativeCommonsNonCommercialShareAlike(),
            License::creativeCommonsNonCommercialNoDerivatives(),
            License::publicDomainDedication(),
            License::gnuGeneralPublicLicense(),
            License::gnuLesserGeneralPublicLicense(),
            License::bsdLicense()};
}

}  // namespace Gallerion

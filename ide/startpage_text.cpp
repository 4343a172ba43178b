/*
 * Builds the start page as one HTML string by appending sections in the order they appear. The
 * constants above the helpers hold the link targets, and link and boardArchive wrap them in markup
 * so that GetIntroText only supplies the wording.
 */
#include "startpage_text.h"

namespace {

// The maker's pages and the textbook's page at a bookshop.
const char homePage[] = "https://www.vexa.example/";
const char softwarePage[] = "https://www.vexa.example/studies/";
// The closing slash is needed, because boardArchive appends each board's directory directly to it.
const char archivePage[] = "https://www.vexa.example/archives/";
const char textbookPage[] = "https://www.bookshop.example/books/arm-st32f407-lab-computer";
const char examplesPage[] = "https://www.vexa.example/cairn/examples/";
const char erratumFile[] = "https://www.vexa.example/cairn/errata-print-6.2.pdf";

// Neither argument is escaped, so both have to be ready for HTML: a quote in the url would end the
// attribute early.
std::string link(const std::string& url, const std::string& text) { return "<a href=\"" + url + "\">" + text + "</a>"; }

// Makes one complete paragraph; page is a directory relative to archivePage, with its own closing
// slash.
std::string boardArchive(const char* title, const char* board, const char* page)
{
    return std::string("<p><b><i>") + title + "</i></b><br>\nVisit the archive <em>" +
           link(std::string(archivePage) + page, std::string("Vexa ") + board + " archive") + "</em></p>\n";
}

} // namespace

std::string GetIntroText()
{
    std::string text = "<html><body>\n<h1>ORVEL8</h1>\n<h4>IDE for computers in education</h4>\n";
    text += "<p><i>ORVEL8</i> and <i>Vantor</i> developed for training on embedded systems and machine-oriented "
            "programming.<br>\nThis software is available for free on several platforms, i.e Windows, Linux and "
            "Apple Mac</p>\n";
    // The paragraph opened here runs over the next two lines and is closed after the archives
    // link.
    text += "<h4>Support</h4>\n<p>Visit the home of ORVEL8 and Vantor " + link(homePage, "Vexa") + "<br>\n";
    text += "Get the latest software from " + link(softwarePage, "Vexa studies") + "<br>\n";
    text += "Visit the archives " + link(archivePage, "Vexa archives") + "</p>\n";
    text += "<p><b><i>Cairn (ARM ST32F407)</i></b><br>\nGet the textbook from reseller <em>" +
            link(textbookPage, "Bookshop") + "</em><br>\nWork with <em>collection of examples </em>" +
            link(examplesPage, "here") + "<br>\nGet errata for the textbook print 6.2 " + link(erratumFile, "here") +
            "</p>\n";
    text += boardArchive("Holm (Motorola MC6809)", "Holm", "holm/");
    text += boardArchive("Skerry (Motorola MC68000)", "Skerry", "skerry/");
    text += boardArchive("Brae (Motorola MC68340)", "Brae", "brae/");
    text += boardArchive("Tarn (Motorola BraeHC11)", "Tarn", "tarn/");
    text += boardArchive("Fell (Freescale (Motorola) BraeHCS12)", "Fell", "fell/");
    text += "</body></html>\n";
    return text;
}

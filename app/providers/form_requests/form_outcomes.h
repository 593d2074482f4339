#pragma once

// How a load of a form's fields began: it was asked for, or nothing was, as nobody is signed in
// (the page then opens the login screen).
enum class FormFieldsLoad { asked, signedOut };

// What a form's page shows once a send has ended.
enum class FormSendOutcome {
    // Nothing: it was not sent (signed out, or a logout came meanwhile), or it was not taken and
    // the app's own popup already tells why (an expired session, a lost connection).
    nothingToShow,
    // "Submission Successful", whose OK closes the form's page: the backend took it, and the form
    // was emptied.
    taken,
    // "Something Went Wrong": not taken; the entries stay for another try.
    notTaken,
};

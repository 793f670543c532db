// Headless runs: nobody answers.
//
// Headless (the offscreen platform, or no display: plq_init takes the offscreen platform then)
// nobody can answer a question; nor can anybody before plq_init made the application object
// (library code run without the process entry). The process entry (vis_winmain) sets
// vis_unattended on the offscreen platform, and
// every wait for an answer that the interaction queue did not give asks vis_noanswer before it
// waits; when told so it takes its cancel answer at once, as Esc or the cancel button gives it:
//   - the key wait (vis_waitkey: 0) and the key read (vis_getchr: 27), the text input
//     (vis_readtext) and the text dialogs (vis_readedittext: the cancelled answer 0x03);
//   - the pointer read when it follows one that found nothing (a loop waiting for a point:
//     vis_getinput cancelled, as by Esc, the queue kept);
//   - the list and popup menus (vis_askmenu: 9000, vis_listpick: -1, vis_listselect: -1) and the
//     command wait (vis_getcommand, vis_waitinput: -1);
//   - the parameter dialog engine's modal dialogs after their first pass (vis_dialask: -1), and
//     with it the selection and name dialogs; the file and folder dialogs (-1).
// Message boxes take the answer of their last button the same way (plq_boxopen).
// A batch run counts what it met: the questions cancelled (vis_noanswers) and the database
// error messages of a file that could not be created or written (vis_dberrors: codes 2, 3 and
// 133; vis_ddberrmsg writes every database error message to standard error in a headless run) and
// the other files a command could not read or write (vis_fileerrors); a run that saw any of them
// grow failed.
#pragma once

// vis_unattended: 1 in a headless program run (set by vis_winmain; tests set it themselves).
extern int vis_unattended;
// vis_noanswers: the number of questions vis_noanswer cancelled (a wait that repeats its question
// on a cancel looks at it to stop).
extern int vis_noanswers;
// vis_dberrors: the number of database error messages shown (vis_ddberrmsg) of a file that could
// not be created or written (codes 2, 3, 133, and 6 for a file refused before a write).
extern int vis_dberrors;
// vis_fileerrors: the number of files other than design files that a command could not read or
// write as asked (a Gerber or drill file that does not read as one, an output that could not be
// written); the program's command counts them.
extern int vis_fileerrors;
// vis_emptyreads: pointer reads in a row that found nothing (vis_getinput; a queued answer resets
// it).
extern int vis_emptyreads;
// vis_noanswer: 1 when nobody can answer (vis_unattended, or no application object): the question
// is written to standard error as "module: asked (Abbrechen)" (plq_headlessline), vis_noanswerend
// runs, and the caller takes its cancel answer; else 0 and the caller waits.
int vis_noanswer(const char *asked);
// vis_noanswerend: the program's end when an unattended run waits in its command loop with
// nothing left to run (the end command's clean-up, exit code 1). It returns when the wait is not
// the command loop's own (a command or a User Language program runs), and the wait then answers
// as cancelled. Null: every wait answers as cancelled.
extern void (*vis_noanswerend)();

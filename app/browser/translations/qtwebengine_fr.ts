<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>RenderViewContextMenuQt</name>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Paste and match style</source>
        <translation>Coller et adapter le style</translation>
    </message>
    <message>
        <source>Open link in new window</source>
        <translation>Ouvrir le lien dans une nouvelle fenêtre</translation>
    </message>
    <message>
        <source>Open link in new tab</source>
        <translation>Ouvrir le lien dans un nouvel onglet</translation>
    </message>
    <message>
        <source>Copy link address</source>
        <translation>Copier l'adresse du lien</translation>
    </message>
    <message>
        <source>Save link</source>
        <translation>Enregistrer la cible du lien</translation>
    </message>
    <message>
        <source>Copy image</source>
        <translation>Copier l'image</translation>
    </message>
    <message>
        <source>Copy image address</source>
        <translation>Copier l'adresse de l'image</translation>
    </message>
    <message>
        <source>Save image</source>
        <translation>Enregistrer l'image</translation>
    </message>
    <message>
        <source>Copy media address</source>
        <translation>Copier l'adresse du média</translation>
    </message>
    <message>
        <source>Show controls</source>
        <translation>Afficher les commandes</translation>
    </message>
    <message>
        <source>Loop</source>
        <translation>Lire en boucle</translation>
    </message>
    <message>
        <source>Save media</source>
        <translation>Enregistrer le média</translation>
    </message>
    <message>
        <source>Inspect</source>
        <translation>Inspecter</translation>
    </message>
    <message>
        <source>Exit full screen</source>
        <translation>Quitter le plein écran</translation>
    </message>
    <message>
        <source>Save page</source>
        <translation>Enregistrer la page</translation>
    </message>
    <message>
        <source>View page source</source>
        <translation>Afficher le code source de la page</translation>
    </message>
</context>
<context>
    <name>QWebEnginePage</name>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Open link in this window</source>
        <translation>Ouvrir le lien dans cette fenêtre</translation>
    </message>
    <message>
        <source>Open link in new background tab</source>
        <translation>Ouvrir le lien dans un nouvel onglet en arrière-plan</translation>
    </message>
    <message>
        <source>Toggle Play/Pause</source>
        <translation>Lecture / Pause</translation>
    </message>
    <message>
        <source>Toggle Mute</source>
        <translation>Couper / rétablir le son</translation>
    </message>
    <message>
        <source>Reload and Bypass Cache</source>
        <translation>Actualiser sans le cache</translation>
    </message>
    <message>
        <source>Close Page</source>
        <translation>Fermer la page</translation>
    </message>
    <message>
        <source>Unselect</source>
        <translation>Désélectionner</translation>
    </message>
    <message>
        <source>&amp;Bold</source>
        <translation>&amp;Gras</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>&amp;Italique</translation>
    </message>
    <message>
        <source>&amp;Underline</source>
        <translation>&amp;Souligné</translation>
    </message>
    <message>
        <source>&amp;Strikethrough</source>
        <translation>&amp;Barré</translation>
    </message>
    <message>
        <source>Align &amp;Left</source>
        <translation>Aligner à &amp;gauche</translation>
    </message>
    <message>
        <source>Align &amp;Center</source>
        <translation>&amp;Centrer</translation>
    </message>
    <message>
        <source>Align &amp;Right</source>
        <translation>Aligner à &amp;droite</translation>
    </message>
    <message>
        <source>Align &amp;Justified</source>
        <translation>&amp;Justifier</translation>
    </message>
    <message>
        <source>&amp;Indent</source>
        <translation>&amp;Augmenter le retrait</translation>
    </message>
    <message>
        <source>&amp;Outdent</source>
        <translation>&amp;Diminuer le retrait</translation>
    </message>
    <message>
        <source>Insert &amp;Ordered List</source>
        <translation>Insérer une liste &amp;numérotée</translation>
    </message>
    <message>
        <source>Insert &amp;Unordered List</source>
        <translation>Insérer une liste à &amp;puces</translation>
    </message>
    <message>
        <source>Are you sure you want to leave this page? Changes that you made may not be saved.</source>
        <translation>Voulez-vous vraiment quitter cette page ? Les modifications que vous avez faites pourraient ne pas être enregistrées.</translation>
    </message>
</context>
<context>
    <name>QWebEngineView</name>
    <message>
        <source>Select folder to upload</source>
        <translation>Choisir le dossier à envoyer</translation>
    </message>
</context>
<context>
    <name>FilePickerController</name>
    <message>
        <source>Accepted types (%1)</source>
        <translation>Types acceptés (%1)</translation>
    </message>
</context>
</TS>
